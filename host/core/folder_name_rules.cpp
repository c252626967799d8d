#include "core/folder_name_rules.h"

#include <array>

#include "base/text.h"
#include "core/paths.h"

namespace nyxol::core {

namespace {

bool is_device_namespace(OsFamily rules, std::string_view folder) {
  return folder.size() >= 4 && is_separator(rules, folder[0]) && is_separator(rules, folder[1]) &&
         (folder[2] == '?' || folder[2] == '.') && is_separator(rules, folder[3]);
}

// Windows opens these as devices in any folder, whatever follows a dot and with trailing blanks
// or dots; the superscript digits count as digits for COM and LPT.
bool is_reserved_device_name(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.remove_suffix(1);
  const std::string lower = ascii_lower(base);
  constexpr std::array<std::string_view, 6> plain{"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const std::string_view name : plain) {
    if (lower == name) return true;
  }
  if (lower.size() < 4 || (!lower.starts_with("com") && !lower.starts_with("lpt"))) return false;
  const std::string_view digit = std::string_view(lower).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

bool has_refused_folder_form(OsFamily rules, std::string_view folder) {
  if (rules == OsFamily::windows && is_device_namespace(rules, folder)) return true;
  const std::size_t root = path_root(rules, folder).length;
  // A server or share named with dots and blanks alone (a share "...") is no share the text can
  // mean either: Windows trims such names too.
  if (rules == OsFamily::windows) {
    for (const std::string_view part : path_components(rules, folder.substr(0, root))) {
      if (is_dots_and_blanks(part)) return true;
    }
  }
  std::string_view rest = folder.substr(root);
  // The drive's own colon is part of the root; any other one names a stream of a file.
  if (rules == OsFamily::windows && rest.find(':') != std::string_view::npos) return true;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rules, rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    if (component == "..") return true;
    // "...", ". ": Windows trims the name away, and the folder becomes its parent.
    if (rules == OsFamily::windows && component != "." && is_dots_and_blanks(component))
      return true;
    if (rules == OsFamily::windows && is_reserved_device_name(component)) return true;
    rest.remove_prefix(end == rest.size() ? end : end + 1);
  }
  return false;
}

}  // namespace nyxol::core
