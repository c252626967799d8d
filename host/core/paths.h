// Path syntax of the two platform families: Windows (drive letters, UNC and device paths, both
// slashes as separators) and POSIX (one root, "/"). Pure text work; nothing touches the disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace nyxol::core {

using platform::OsFamily;

bool is_separator(OsFamily family, char c);

// The root part of a path: "C:\", "\\server\share\", "\\.\device\" or "/". A path relative to a
// drive's current folder ("C:x") or to the current drive ("\x") has no absolute root.
struct PathRoot {
  bool absolute = false;
  std::size_t length = 0;  // bytes of the root part, including its last separator if any
};
PathRoot path_root(OsFamily family, std::string_view path);

// The folder with one more component; no separator is doubled.
std::string join_path(OsFamily family, std::string_view folder, std::string_view name);

// The containing folder; empty for a root or a single relative component.
std::optional<std::string> parent_path(OsFamily family, std::string_view path);

// The last component (trailing separators ignored); empty for a root.
std::string_view last_component(OsFamily family, std::string_view path);

// The parts between separators, empty ones left out ("C:\\a\\b" gives "C:", "a", "b").
std::vector<std::string_view> path_components(OsFamily family, std::string_view path);

// A name made of dots and blanks alone ("...", ". ."): Windows trims such a name to nothing.
bool is_dots_and_blanks(std::string_view name);

// The installed launcher's file name, which is also its process image name.
std::string_view launcher_file_name(OsFamily family);

}  // namespace nyxol::core
