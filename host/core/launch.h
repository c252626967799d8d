// After a run: start the installed launcher, or hand the whole job to the payload installer's own
// wizard.
#pragma once

#include <optional>
#include <string>

#include "core/context.h"

namespace nyxol::core {

// Empty on success; otherwise the rejection text ("not installed" or the system's error text).
std::optional<std::string> launch_launcher(Context& context);

// Hides the window and, on a thread of its own, runs the payload installer with the setup's own
// argument tail, then ends the setup with its exit code.
void hand_over_to_wizard(Context& context);

}  // namespace nyxol::core
