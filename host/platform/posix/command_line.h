// The process command line on Linux. The system keeps the arguments apart, so the setup puts them
// back together the way the rest of the host expects a command line: the program path in double
// quotes, then the arguments joined with single blanks (a "/D=" folder with blanks arrives whole).
#pragma once

#include <string>
#include <vector>

namespace nyxol::posix {

std::string join_command_line(const std::vector<std::string>& argv);

// This process's own arguments, program path first, from /proc/self/cmdline.
std::vector<std::string> own_arguments();

}  // namespace nyxol::posix
