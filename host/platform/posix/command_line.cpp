/*
 * Builds the POSIX form of the process command line. `own_arguments` splits /proc/self/cmdline at
 * NULs, and `join_command_line` quotes the program path and joins the rest with single blanks.
 */
#include "platform/posix/command_line.h"

#include "platform/posix/file_io.h"

namespace nyxol::posix {

std::string join_command_line(const std::vector<std::string>& argv) {
  if (argv.empty()) return {};
  // Only the program path is quoted; {"/a b/setup", "x", "y z"} gives "/a b/setup" in quotes
  // followed by x y z.
  std::string line = "\"" + argv[0] + "\"";
  for (size_t i = 1; i < argv.size(); ++i) {
    line += ' ';
    line += argv[i];
  }
  return line;
}

std::vector<std::string> own_arguments() {
  std::vector<std::string> argv;
  auto contents = read_whole_file("/proc/self/cmdline");
  if (!contents) return argv;
  // Each argument ends with a NUL.
  size_t start = 0;
  while (start < contents->size()) {
    size_t end = contents->find('\0', start);
    if (end == std::string::npos) end = contents->size();
    argv.push_back(contents->substr(start, end - start));
    // A final NUL moves `start` to the end, so "a\0b\0" gives {"a", "b"} with no empty third
    // argument.
    start = end + 1;
  }
  return argv;
}

}  // namespace nyxol::posix
