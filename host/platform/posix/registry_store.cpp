/*
 * Maps registry keys to folders and values to files under root_. split_key encodes each key
 * component, and resolve_key walks the folders with a case-insensitive find_entry, making missing
 * 0700 folders when asked to. A value file is "=" plus the encoded name and holds a type-tag line
 * followed by the data; writes go through replace_file_atomically. decode_registry_name accepts
 * only what encode_registry_name produces, so each name has a single file spelling.
 */
#include "platform/posix/registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/posix/file_io.h"

namespace nyxol::posix {
namespace fs = std::filesystem;

namespace {

// '=' is always escaped inside names, so only value files start with it and key folders never look
// like values.
constexpr char value_prefix = '=';
// A leading '.' is always escaped, so no key folder or value file can start like a temporary file.
constexpr std::string_view temp_prefix = ".tmp-";

struct TypeTag {
  RegistryValueType type;
  std::string_view tag;
};
// parse_value_file requires one of these tags exactly, and tag_of falls back to the first.
constexpr std::array<TypeTag, 3> type_tags{{
    {RegistryValueType::string, "REG_SZ"},
    {RegistryValueType::expandable_string, "REG_EXPAND_SZ"},
    {RegistryValueType::multi_string, "REG_MULTI_SZ"},
}};

// first applies only to '.': ".x" becomes "%2Ex" while "a.b" stays as it is.
bool needs_escape(unsigned char c, bool first) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '%' || c == value_prefix || (first && c == '.');
}

// Only upper-case hex is accepted, so "%2e" is rejected and "%2E" is the single spelling.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds ASCII letters only; bytes from 0x80 up, such as UTF-8 sequences, must match exactly.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Splits "A\B\C" into its encoded components. An empty path is the root; an empty component
// (a doubled, leading or trailing backslash) makes the whole path invalid, as on Windows.
std::optional<std::vector<std::string>> split_key(std::string_view key) {
  std::vector<std::string> parts;
  // "Software\App" gives {"Software", "App"}, while "\App" and "A\\B" fail on their empty part.
  if (key.empty()) return parts;
  size_t start = 0;
  while (true) {
    size_t end = key.find('\\', start);
    std::string_view part = key.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty()) return std::nullopt;
    parts.push_back(encode_registry_name(part));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

enum class EntryKind { folder, file };

bool is_kind(const fs::path& p, EntryKind kind) {
  std::error_code ec;
  // symlink_status: a link planted in the store is never followed out of it.
  auto st = fs::symlink_status(p, ec);
  // Any error, a missing entry included, counts as not of the kind.
  if (ec) return false;
  return kind == EntryKind::folder ? fs::is_directory(st) : fs::is_regular_file(st);
}

// The entry of `dir` whose name equals `encoded` up to ASCII case, preferring the exact spelling.
std::optional<fs::path> find_entry(const fs::path& dir, const std::string& encoded,
                                   EntryKind kind) {
  fs::path exact = dir / encoded;
  // The exact spelling is checked first. Otherwise the first case-insensitive match in directory
  // order wins, and a listing error ends the search as not found.
  if (is_kind(exact, kind)) return exact;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& candidate = it->path();
    if (equal_ignoring_ascii_case(candidate.filename().native(), encoded) &&
        is_kind(candidate, kind))
      return candidate;
  }
  return std::nullopt;
}

SystemStatus make_private_folder(const fs::path& p) {
  // EEXIST is accepted only when symlink_status shows a real folder; a link or a file there gives
  // ENOTDIR.
  if (::mkdir(p.c_str(), 0700) == 0 || errno == EEXIST) {
    if (is_kind(p, EntryKind::folder)) return Done{};
    return std::make_error_code(std::errc::not_a_directory);
  }
  return last_errno_code();
}

SystemStatus make_folder_with_parents(const fs::path& p) {
  if (is_kind(p, EntryKind::folder)) return Done{};
  // The recursion stops at a path that is its own parent, such as "/", or at one with no parent
  // part; every missing ancestor of the root is also made 0700.
  if (p.has_parent_path() && p.parent_path() != p) {
    if (SystemStatus parent = make_folder_with_parents(p.parent_path()); !parent) return parent;
  }
  return make_private_folder(p);
}

// Finds the folder of a key; with `create`, makes the missing folders on the way.
Result<fs::path, std::error_code> resolve_key(const fs::path& root, std::string_view key,
                                              bool create) {
  auto parts = split_key(key);
  // An invalid key fails with EINVAL before any folder is created.
  if (!parts) return std::make_error_code(std::errc::invalid_argument);
  if (create) {
    if (SystemStatus made = make_folder_with_parents(root); !made) return made.error();
  } else if (!is_kind(root, EntryKind::folder)) {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }
  fs::path folder = root;
  for (const std::string& part : *parts) {
    if (auto found = find_entry(folder, part, EntryKind::folder)) {
      folder = *found;
      continue;
    }
    if (!create) return std::make_error_code(std::errc::no_such_file_or_directory);
    // A new folder gets the caller's encoded spelling; an existing folder keeps its own case
    // because it was found by find_entry.
    folder /= part;
    if (SystemStatus made = make_private_folder(folder); !made) return made.error();
  }
  return folder;
}

std::string value_file_name(std::string_view name) {
  // The default value "" becomes "=" and "Path" becomes "=Path".
  return value_prefix + encode_registry_name(name);
}

std::optional<RegistryValue> parse_value_file(const std::string& contents) {
  size_t line_end = contents.find('\n');
  if (line_end == std::string::npos) return std::nullopt;
  std::string_view tag(contents.data(), line_end);
  for (const TypeTag& t : type_tags) {
    // The data is everything after the first line feed, kept verbatim and possibly empty; contents
    // with no line feed, or an unknown tag, give nothing.
    if (t.tag == tag) return RegistryValue{t.type, contents.substr(line_end + 1)};
  }
  return std::nullopt;
}

std::string_view tag_of(RegistryValueType type) {
  for (const TypeTag& t : type_tags) {
    if (t.type == type) return t.tag;
  }
  return type_tags[0].tag;
}

fs::path config_home() {
  // The base directory rules say a relative XDG_CONFIG_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return fs::path(home) / ".config";
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
    return fs::path(pw->pw_dir) / ".config";
  return fs::path("/tmp") / ("nyxol-" + std::to_string(::getuid())) / ".config";
}

}  // namespace

std::string RegistryValue::as_text() const {
  if (type != RegistryValueType::multi_string) return data;
  std::string text = data;
  // "a\0b" becomes "a\nb", and a trailing NUL becomes a trailing line feed.
  std::replace(text.begin(), text.end(), '\0', '\n');
  return text;
}

std::string encode_registry_name(std::string_view name) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    // "a/b" becomes "a%2Fb" and "%" becomes "%25"; bytes from 0x80 up pass unchanged.
    if (needs_escape(c, i == 0)) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::string> decode_registry_name(std::string_view encoded) {
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      // A raw byte that encoding would have escaped, such as '=' or a leading '.', marks text that
      // encoding could not have produced.
      if (needs_escape(static_cast<unsigned char>(encoded[i]), i == 0)) return std::nullopt;
      out += encoded[i];
      continue;
    }
    // This needs two characters after '%': "%41" passes, "%4" fails.
    if (i + 2 >= encoded.size()) return std::nullopt;
    int hi = hex_digit(encoded[i + 1]), lo = hex_digit(encoded[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Only the one spelling encode_registry_name gives: "%2E%2E" and "%2E." must not be two
    // files for the same name "..".
    if (!needs_escape(static_cast<unsigned char>(hi << 4 | lo), out.empty())) return std::nullopt;
    out += static_cast<char>(hi << 4 | lo);
    i += 2;
  }
  return out;
}

RegistryStore::RegistryStore(fs::path root) : root_(std::move(root)) {}

RegistryStore RegistryStore::for_current_user() {
  return RegistryStore(config_home() / "nyxol-registry" / "HKCU");
}

bool RegistryStore::key_exists(std::string_view key) const {
  // Any resolve failure, an invalid key path included, counts as a missing key.
  return resolve_key(root_, key, false).has_value();
}

SystemStatus RegistryStore::create_key(std::string_view key) const {
  auto folder = resolve_key(root_, key, true);
  if (!folder) return folder.error();
  return Done{};
}

SystemStatus RegistryStore::write_value(std::string_view key, std::string_view name,
                                        const RegistryValue& value) const {
  auto folder = resolve_key(root_, key, true);
  if (!folder) return folder.error();
  std::string file_name = value_file_name(name);
  // An existing file whose name differs only in case is reused, so a value keeps its first
  // spelling and never gets two files.
  fs::path target = find_entry(*folder, file_name, EntryKind::file).value_or(*folder / file_name);

  std::string contents(tag_of(value.type));
  contents += '\n';
  contents += value.data;
  // The temporary name starts with ".tmp-", which no encoded value or key name can start with.
  return replace_file_atomically(target, std::string(temp_prefix), contents);
}

std::optional<RegistryValue> RegistryStore::read_value(std::string_view key,
                                                       std::string_view name) const {
  auto folder = resolve_key(root_, key, false);
  if (!folder) return std::nullopt;
  auto file = find_entry(*folder, value_file_name(name), EntryKind::file);
  if (!file) return std::nullopt;
  auto contents = read_whole_file(*file);
  if (!contents) return std::nullopt;
  // A file whose first line is not a known tag reads as absent.
  return parse_value_file(*contents);
}

std::vector<std::string> RegistryStore::value_names(std::string_view key) const {
  std::vector<std::string> names;
  auto folder = resolve_key(root_, key, false);
  if (!folder) return names;
  std::error_code ec;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().native();
    // Key folders, temporary files and anything that is not a regular file are skipped, and names
    // that fail to decode are dropped; the default value's "=" decodes to "".
    if (file.empty() || file[0] != value_prefix || !is_kind(it->path(), EntryKind::file)) continue;
    if (auto name = decode_registry_name(std::string_view(file).substr(1))) names.push_back(*name);
  }
  // Sorted bytewise, so the order does not depend on the directory's listing order.
  std::sort(names.begin(), names.end());
  return names;
}

SystemStatus RegistryStore::delete_value(std::string_view key, std::string_view name) const {
  auto folder = resolve_key(root_, key, false);
  // Only an invalid key path is an error; a missing key or value counts as already deleted.
  if (!folder && folder.error() == std::errc::invalid_argument) return folder.error();
  if (!folder) return Done{};
  auto file = find_entry(*folder, value_file_name(name), EntryKind::file);
  if (!file) return Done{};
  std::error_code ec;
  fs::remove(*file, ec);
  if (ec) return ec;
  return Done{};
}

SystemStatus RegistryStore::delete_key_tree(std::string_view key) const {
  auto parts = split_key(key);
  if (!parts) return std::make_error_code(std::errc::invalid_argument);
  // The empty key is the root, which is refused with EPERM.
  if (parts->empty()) return std::make_error_code(std::errc::operation_not_permitted);
  auto folder = resolve_key(root_, key, false);
  if (!folder) return Done{};
  // remove_all does not follow links, so a link inside the tree cannot take anything outside with
  // it.
  std::error_code ec;
  fs::remove_all(*folder, ec);
  if (ec) return ec;
  return Done{};
}

}  // namespace nyxol::posix
