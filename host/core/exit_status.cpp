/*
 * Maps a setup code to the parent's view; on POSIX, -2 leaves as 254 and 256 as 1.
 */
#include "core/exit_status.h"

namespace nyxol::core {

int process_exit_status(platform::OsFamily family, std::int32_t code) {
  if (family == platform::OsFamily::windows) return code == still_active_code ? 1 : code;
  const int low_byte = static_cast<int>(static_cast<std::uint32_t>(code) & 0xFFu);
  return code != 0 && low_byte == 0 ? 1 : low_byte;
}

}  // namespace nyxol::core
