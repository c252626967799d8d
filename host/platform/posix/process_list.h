// The running processes of the machine from /proc, each by the file name of its executable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nyxol::posix {

// Image names of every process: the executable's file name (through /proc/<pid>/exe); for
// processes of other users, whose link cannot be read, the file name of their first argument,
// and failing that the kernel's (possibly shortened) command name.
std::vector<std::string> running_image_names(const std::filesystem::path& proc_root = "/proc");

}  // namespace nyxol::posix
