// One setup of a user at a time: two would start two payload installers into the same folder and
// registry. A second setup with a window brings the first one's window to the front and ends; a
// second silent one ("/S", as administrators' tools deploy it) waits for the first to end, within
// a bound, and ends with its own code when the first outlasts it.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/support_log.h"
#include "platform/platform.h"

namespace nyxol::core {

// How long a silent setup waits for another one: longer than any installation takes.
inline constexpr std::chrono::minutes silent_setup_wait{15};

// The setup's own code for a silent setup that gave up waiting for another one.
inline constexpr std::int32_t another_setup_code = -6;

enum class Turn {
  ours,         // no other setup runs (any more): go on
  shown_other,  // a window setup found another one; its window is in front (if it has one)
  gave_up,      // a silent setup waited in vain: end with another_setup_code
};

// Takes the user's setup lock for the rest of this process, as the rules above say; a lock that
// cannot be made lets the setup go on alone. Then clears what killed setups left in the temporary
// folder: a payload installer of a killed setup that still runs counts as another setup until it
// ends. Every outcome but the plain one is noted in the log.
Turn take_turn(platform::Platform& platform, bool silent, SupportLog* log);

}  // namespace nyxol::core
