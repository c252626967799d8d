// The exit code a parent process sees when the setup ends with one of its own codes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace nyxol::core {

// The code GetExitCodeProcess answers for a process that has not ended (STILL_ACTIVE).
inline constexpr std::int32_t still_active_code = 259;

// Windows hands all 32 bits on, except that a parent which polls GetExitCodeProcess would read
// 259 as "still running" and wait for ever: an installer's 259 leaves as 1, a failure. A POSIX
// parent sees only the low byte (-1 as 255, -2 as 254), so a failure whose low byte is 0 (256,
// -256, ...) would read as success: it leaves as 1 instead.
int process_exit_status(platform::OsFamily family, std::int32_t code);

}  // namespace nyxol::core
