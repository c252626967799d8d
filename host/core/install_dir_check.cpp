#include "core/install_dir_check.h"

#include <vector>

#include "base/text.h"
#include "core/folder_name_rules.h"
#include "core/paths.h"
#include "core/product.h"

namespace nyxol::core {

namespace {

constexpr std::size_t folder_limit_bytes = 180;

// U+FFFD stands for text that is not valid Unicode: bytes that are not UTF-8 decode as it, and a
// Windows name with an unpaired UTF-16 surrogate (which NTFS allows) is converted to it. Such a
// folder cannot be answered to the page or passed on as the name it really has, so it is refused
// like any other character no folder may hold.
constexpr char32_t replacement_character = 0xFFFD;

bool is_forbidden_in_folder(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == replacement_character) return true;
  return c == '"' || c == '*' || c == '<' || c == '>' || c == '?' || c == '|';
}

// True when something after the root is an ordinary name: not only "." and ".." parts, and on
// Windows not only parts of dots and blanks, which the system drops ("D:\. ." is "D:\").
bool has_name_component(OsFamily family, std::string_view after_root) {
  for (const std::string_view part : path_components(family, after_root)) {
    if (part == "." || part == "..") continue;
    if (family == OsFamily::windows && is_dots_and_blanks(part)) continue;
    return true;
  }
  return false;
}

// Whether the system opens `folder` under the very names its text gives: separators may differ
// and "." parts go, but no name may lose a trailing dot or blank, or change in any other way.
// The drive letter's case does not matter.
bool keeps_its_names(OsFamily family, std::string_view folder, std::string_view opened) {
  const auto names = [family](std::string_view path) {
    std::vector<std::string_view> kept;
    for (const std::string_view part : path_components(family, path)) {
      if (part != ".") kept.push_back(part);
    }
    return kept;
  };
  const std::vector<std::string_view> given = names(folder);
  const std::vector<std::string_view> seen = names(opened);
  if (given.size() != seen.size()) return false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const bool drive = i == 0 && given[i].size() == 2 && given[i][1] == ':';
    if (drive ? ascii_lower(given[i]) != ascii_lower(seen[i]) : given[i] != seen[i]) return false;
  }
  return true;
}

}  // namespace

Result<std::string, FolderRefusal> validate_install_dir(OsFamily rules, std::string_view text) {
  const std::string_view folder = trim(text);
  if (folder.size() > folder_limit_bytes) return FolderRefusal{"too_long"};
  for (std::size_t i = 0; i < folder.size();) {
    const DecodedChar d = decode_utf8(folder, i);
    if (is_forbidden_in_folder(d.code_point)) return FolderRefusal{"bad_name"};
    i += d.length;
  }
  const PathRoot root = path_root(rules, folder);
  if (!root.absolute) return FolderRefusal{"not_absolute"};
  if (!has_name_component(rules, folder.substr(root.length))) return FolderRefusal{"drive_root"};
  // Device paths, streams, device names and ".." parts: a folder with a name, but not that one.
  if (has_refused_folder_form(rules, folder)) return FolderRefusal{"bad_name"};
  return std::string(folder);
}

Result<std::string, FolderRefusal> check_install_dir(const platform::Platform& platform,
                                                     std::string_view text) {
  auto folder = validate_install_dir(platform.family(), text);
  if (!folder) return folder;
  const std::optional<std::string> opened = platform.full_path_name(*folder);
  if (!opened || !keeps_its_names(platform.family(), *folder, *opened)) {
    return FolderRefusal{"bad_name"};
  }
  return folder;
}

Result<std::string, FolderRefusal> install_dir_from_pick(OsFamily rules, std::string_view picked) {
  const bool named = ascii_lower(last_component(rules, picked)) == ascii_lower(product_name);
  // Joined onto a server with no share, the product's name would become the share: a root. The
  // check refuses that as "drive_root", so whatever passes ends in the product's folder.
  return validate_install_dir(rules,
                              named ? std::string(picked) : join_path(rules, picked, product_name));
}

}  // namespace nyxol::core
