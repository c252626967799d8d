// The per-user registry of the Linux build: what HKEY_CURRENT_USER is on Windows.
//
// Layout on disk, under `$XDG_CONFIG_HOME/nyxol-registry/HKCU` (default `~/.config/...`):
//   * a key is a folder; a key path "Software\Halvorn\NyxolLauncher" is three nested folders;
//   * a value is a file in its key's folder named "=" followed by the value name; the default
//     (unnamed) value is the file named "=" alone;
//   * a value file holds one line with the type ("REG_SZ", "REG_EXPAND_SZ" or "REG_MULTI_SZ"),
//     a line feed, then the data as UTF-8 bytes up to the end of the file, with no terminator.
//     A multi-string's items are separated by NUL bytes.
//   * key and value names are written with these bytes as "%XX" (upper-case hex): control
//     characters, DEL, '/', '%', '=' and a leading '.'. So no name can be ".", "..", hold a
//     slash, look like a value file, or clash with the store's temporary files (".tmp-*").
//
// Like the Windows registry, names are matched without regard to ASCII case and keep the case
// they were created with. Every value is written to a temporary file in the key's folder and
// renamed over the old one, so a reader sees the old value or the new one, never a part.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/posix/system_status.h"

namespace nyxol::posix {

enum class RegistryValueType { string, expandable_string, multi_string };

struct RegistryValue {
  RegistryValueType type = RegistryValueType::string;
  // UTF-8 text; for a multi-string, the items separated by NUL characters.
  std::string data;

  // The value as one text: a multi-string's separators become line feeds.
  std::string as_text() const;
};

class RegistryStore {
 public:
  // A store rooted at `root` (the folder that stands for HKEY_CURRENT_USER).
  explicit RegistryStore(std::filesystem::path root);

  // The current user's store, located through XDG_CONFIG_HOME, HOME or the password database.
  static RegistryStore for_current_user();

  const std::filesystem::path& root() const { return root_; }

  bool key_exists(std::string_view key) const;
  // Creates the key and every missing key above it; an existing key is fine.
  SystemStatus create_key(std::string_view key) const;
  // Creates the key when needed and replaces the value atomically.
  SystemStatus write_value(std::string_view key, std::string_view name,
                           const RegistryValue& value) const;
  // Absent when the key or the value does not exist or the file is not a value we wrote.
  std::optional<RegistryValue> read_value(std::string_view key, std::string_view name) const;
  // The names of the key's values ("" for the default value); empty when the key is missing.
  std::vector<std::string> value_names(std::string_view key) const;
  // Removing what does not exist is no error.
  SystemStatus delete_value(std::string_view key, std::string_view name) const;
  // Removes the key with all its subkeys and values. The root itself cannot be removed.
  SystemStatus delete_key_tree(std::string_view key) const;

 private:
  std::filesystem::path root_;
};

// Maps one key or value name to the file name component that stores it (see the layout above).
std::string encode_registry_name(std::string_view name);
// The inverse of encode_registry_name; absent for text it could not have produced.
std::optional<std::string> decode_registry_name(std::string_view encoded);

}  // namespace nyxol::posix
