/*
 * Splits path text into a root and components for either family, with no disk access. path_root
 * sets the root length, and parent_path and last_component never cut into that root. A drive root,
 * a UNC or device prefix, or a run of leading "/" therefore stays whole. join_path and
 * path_components work on separators alone.
 */
#include "core/paths.h"

namespace nyxol::core {

bool is_separator(OsFamily family, char c) {
  return c == '/' || (family == OsFamily::windows && c == '\\');
}

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// After "\\": one component (server, or "." / "?"), a separator, one more (share or device), and
// the separator after it when present.
std::size_t unc_root_length(std::string_view path) {
  // Scans from `from` to the next separator or to the end. The result is therefore at most
  // path.size().
  const auto component_end = [&](std::size_t from) {
    while (from < path.size() && !is_separator(OsFamily::windows, path[from])) ++from;
    return from;
  };
  // Index 2 skips the two leading separators. For "\\server\share\dir" the first end is 8, the
  // second 14, and the root length 15, which is "\\server\share\". A bare "\\server" yields its
  // whole length.
  std::size_t end = component_end(2);
  if (end == path.size()) return end;
  end = component_end(end + 1);
  return end == path.size() ? end : end + 1;
}

}  // namespace

PathRoot path_root(OsFamily family, std::string_view path) {
  // Any run of leading slashes is the root: "//a" gives {true, 2}, and an empty path gives {false,
  // 0}.
  if (family == OsFamily::posix) {
    std::size_t length = 0;
    while (length < path.size() && path[length] == '/') ++length;
    return {length > 0, length};
  }
  if (path.size() >= 3 && is_ascii_letter(path[0]) && path[1] == ':' &&
      is_separator(family, path[2])) {
    return {true, 3};
  }
  // Reached only without a drive root. "C:x" and a single leading "\x" fall through to {false, 0}.
  if (path.size() >= 2 && is_separator(family, path[0]) && is_separator(family, path[1])) {
    return {true, unc_root_length(path)};
  }
  return {false, 0};
}

std::string join_path(OsFamily family, std::string_view folder, std::string_view name) {
  std::string joined(folder);
  // An empty folder gets no separator, so the result is just `name`.
  if (!joined.empty() && !is_separator(family, joined.back())) {
    joined += family == OsFamily::windows ? '\\' : '/';
  }
  joined += name;
  return joined;
}

std::optional<std::string> parent_path(OsFamily family, std::string_view path) {
  const std::size_t root = path_root(family, path).length;
  std::string_view p = path;
  while (p.size() > root && is_separator(family, p.back())) p.remove_suffix(1);
  // Nothing is left beyond the root, as for "C:\" or "/", so there is no parent.
  if (p.size() <= root) return std::nullopt;
  std::size_t cut = p.size();
  while (cut > root && !is_separator(family, p[cut - 1])) --cut;
  // The one remaining component sits right after the root. "C:\a" gives "C:\", while a relative
  // "a" (root 0) gives nothing.
  if (cut <= root) {
    if (root == 0) return std::nullopt;
    return std::string(path.substr(0, root));
  }
  std::string_view parent = p.substr(0, cut);
  while (parent.size() > root && is_separator(family, parent.back())) parent.remove_suffix(1);
  return std::string(parent);
}

std::string_view last_component(OsFamily family, std::string_view path) {
  const std::size_t root = path_root(family, path).length;
  std::string_view p = path;
  while (p.size() > root && is_separator(family, p.back())) p.remove_suffix(1);
  std::size_t start = p.size();
  while (start > root && !is_separator(family, p[start - 1])) --start;
  // For a path that is only a root, start equals p.size(), so the result is empty.
  return p.substr(start);
}

std::vector<std::string_view> path_components(OsFamily family, std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(family, path[end])) ++end;
    // Adjacent separators make end equal start, so no empty part is pushed. Stepping past the end
    // (start = size + 1) ends the loop.
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool is_dots_and_blanks(std::string_view name) {
  // An empty name is not counted.
  return !name.empty() && name.find_first_not_of(". ") == std::string_view::npos;
}

std::string_view launcher_file_name(OsFamily family) {
  return family == OsFamily::windows ? "nyxol-launcher.exe" : "nyxol-launcher";
}

}  // namespace nyxol::core
