// Writes the argument tail this process sees, as the setup would read it, to the file named by
// NYXOL_PROBE_OUT.
#include <fstream>

#include "core/command_line.h"
#include "platform/posix/posix_platform.h"

int main() {
  nyxol::posix::PosixPlatform platform(nullptr);
  const char* out = std::getenv("NYXOL_PROBE_OUT");
  if (!out) return 2;
  std::ofstream(out, std::ios::binary) << nyxol::core::read_arg_tail(platform.command_line());
  return 0;
}
