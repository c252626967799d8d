// The exit code a parent process sees when the setup ends with one of its own codes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace nyxol::core {

// Windows hands all 32 bits on. A POSIX parent sees only the low byte (-1 as 255, -2 as 254), so a
// failure whose low byte is 0 (256, -256, ...) would read as success: it leaves as 1 instead.
int process_exit_status(platform::OsFamily family, std::int32_t code);

}  // namespace nyxol::core
