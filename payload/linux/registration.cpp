/*
 * Writes, reads and removes the installation's entries in a registry store that keeps each key as
 * a folder. register_installation writes six uninstall values and then the product key's default
 * value. registered_install_dir reads them back, and unregister_installation deletes both keys and
 * the vendor key once it is empty. The first failing store call stops each sequence, and its
 * result is returned as a std::error_code.
 */
#include "registration.h"

#include <string>

namespace nyxol::payload {
namespace {

using posix::RegistryStore;
using posix::RegistryValue;

// Every value is stored as text, and readers get it back through as_text.
std::error_code write_text(const RegistryStore& store, std::string_view key, std::string_view name,
                           std::string text) {
  return posix::error_code_of(store.write_value(key, name, RegistryValue{.data = std::move(text)}));
}

// Strips blanks, tabs and double quotes from both ends, not just one pair of quotes. For example,
// ' "/opt/x" ' becomes /opt/x, and a value made only of quotes becomes empty.
std::string trim_blanks_and_quotes(std::string text) {
  const auto is_trimmed = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
  while (!text.empty() && is_trimmed(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && is_trimmed(text[start])) ++start;
  return text.substr(start);
}

// An absent value and one that is empty after trimming both read as no folder, so the caller moves
// on to the next source.
std::optional<std::string> read_folder_value(const RegistryStore& store, std::string_view key,
                                             std::string_view name) {
  auto value = store.read_value(key, name);
  if (!value) return std::nullopt;
  std::string folder = trim_blanks_and_quotes(value->as_text());
  if (folder.empty()) return std::nullopt;
  return folder;
}

// The store keeps a key as a folder of the same (encoded) name under its root.
bool key_is_empty(const RegistryStore& store, std::string_view key) {
  // Rebuilds the key's folder by encoding each backslash-separated part under the root. For
  // example, "A\B" becomes root/enc(A)/enc(B), and an empty key gives one empty part.
  std::filesystem::path folder = store.root();
  size_t start = 0;
  while (start <= key.size()) {
    const size_t stop = std::min(key.find('\\', start), key.size());
    folder /= posix::encode_registry_name(key.substr(start, stop - start));
    start = stop + 1;
  }
  std::error_code error;
  // A folder that cannot be read counts as not empty, so the vendor key is kept.
  return std::filesystem::is_empty(folder, error) && !error;
}

}  // namespace

std::error_code register_installation(const RegistryStore& store, const InstallLayout& layout,
                                      std::string_view version) {
  const std::string dir = layout.dir.string();
  const std::pair<std::string_view, std::string> uninstall_values[] = {
      {"DisplayName", std::string(core::product_name)},
      {"DisplayVersion", std::string(version)},
      {"Publisher", std::string(core::publisher)},
      {"InstallLocation", dir},
      {"UninstallString", "\"" + layout.uninstaller.string() + "\""},
      {"DisplayIcon", layout.launcher.string()},
  };
  for (const auto& [name, text] : uninstall_values) {
    if (auto error = write_text(store, core::uninstall_key, name, text)) return error;
  }
  // The product key's default value, which has an empty name, is written last.
  // registered_install_dir falls back to it when InstallLocation is missing.
  return write_text(store, core::product_key, "", dir);
}

std::optional<std::filesystem::path> registered_install_dir(const RegistryStore& store) {
  if (auto folder = read_folder_value(store, core::uninstall_key, "InstallLocation"))
    return *folder;
  if (auto folder = read_folder_value(store, core::product_key, "")) return *folder;
  return std::nullopt;
}

std::error_code unregister_installation(const RegistryStore& store) {
  if (auto error = posix::error_code_of(store.delete_key_tree(core::uninstall_key))) return error;
  if (auto error = posix::error_code_of(store.delete_key_tree(core::product_key))) return error;
  // The vendor key is deleted only when it exists and has no entries left, so anything else kept
  // under it survives.
  if (store.key_exists(core::vendor_key) && key_is_empty(store, core::vendor_key)) {
    return posix::error_code_of(store.delete_key_tree(core::vendor_key));
  }
  return {};
}

}  // namespace nyxol::payload
