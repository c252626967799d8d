// The .desktop file that serves as a shortcut to the installed launcher.
#pragma once

#include <filesystem>
#include <string>

namespace nyxol::payload {

// Quotes a path as one argument of an Exec line and escapes it for a desktop file's string value,
// so that blanks, quotes, dollar signs, backslashes and percent signs reach the launcher unchanged.
std::string desktop_exec_argument(const std::string& path);

std::string desktop_entry_text(const std::filesystem::path& launcher,
                               const std::filesystem::path& working_dir);

}  // namespace nyxol::payload
