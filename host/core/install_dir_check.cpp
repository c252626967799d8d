#include "core/install_dir_check.h"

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

// True when something after the root is an ordinary name, not only "." and ".." parts.
bool has_name_component(OsFamily family, std::string_view after_root) {
  std::size_t start = 0;
  while (start <= after_root.size()) {
    std::size_t end = start;
    while (end < after_root.size() && !is_separator(family, after_root[end])) ++end;
    const std::string_view part = after_root.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") return true;
    start = end + 1;
  }
  return false;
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

Result<std::string, FolderRefusal> install_dir_from_pick(OsFamily rules, std::string_view picked) {
  const bool named = ascii_lower(last_component(rules, picked)) == ascii_lower(product_name);
  // Joined onto a server with no share, the product's name would become the share: a root. The
  // check refuses that as "drive_root", so whatever passes ends in the product's folder.
  return validate_install_dir(rules,
                              named ? std::string(picked) : join_path(rules, picked, product_name));
}

}  // namespace nyxol::core
