/*
 * Answers questions about the machine and an earlier installation from the platform's registry,
 * folder, process and volume queries, turning each failure into an absent or default value. The
 * earlier installation's folder feeds the default install folder, which otherwise is the product's
 * folder under local app data or, when that is missing or empty, the temporary folder.
 */
#include "core/facts.h"

#include "base/text.h"
#include "core/paths.h"
#include "core/product.h"
#include "core/registry_text.h"

namespace nyxol::core {

namespace {

constexpr std::uint16_t russian_primary_language = 0x19;

// A registered folder as some installers write it: padded, sometimes in quotes.
std::string clean_folder_text(std::string_view text) {
  // For example `  "C:\Games"  ` becomes C:\Games; quotes are stripped after trimming, so blanks
  // inside them stay.
  std::string_view folder = trim(text);
  while (!folder.empty() && folder.front() == '"') folder.remove_prefix(1);
  while (!folder.empty() && folder.back() == '"') folder.remove_suffix(1);
  return std::string(folder);
}

}  // namespace

std::string user_language(const platform::Platform& platform) {
  // Masking with 0x3FF keeps the primary language of the language id, so any Russian sublanguage
  // matches.
  const std::uint16_t primary = platform.user_ui_language() & 0x3FF;
  return primary == russian_primary_language ? "ru" : "uz";
}

std::optional<ExistingInstall> read_existing_install(const platform::Platform& platform) {
  std::optional<std::string> version =
      read_registry_text(platform, uninstall_key, "DisplayVersion");
  if (!version) return std::nullopt;
  std::string folder;
  if (const auto location = read_registry_text(platform, uninstall_key, "InstallLocation")) {
    folder = clean_folder_text(*location);
  }
  // An empty location is as good as none: the product key may still know the folder.
  if (folder.empty()) {
    if (const auto fallback = read_registry_text(platform, product_key, "")) {
      folder = clean_folder_text(*fallback);
    }
  }
  // A version with no folder from either key counts as no installation.
  if (folder.empty()) return std::nullopt;
  return ExistingInstall{std::move(*version), std::move(folder)};
}

std::string default_install_dir(const platform::Platform& platform) {
  if (auto existing = read_existing_install(platform)) return std::move(existing->dir);
  const OsFamily family = platform.family();
  const std::optional<std::string> local = platform.local_app_data();
  const std::string base = local && !local->empty() ? *local : platform.temp_folder();
  return join_path(family, base, product_name);
}

bool is_launcher_running(const platform::Platform& platform) {
  const std::string_view launcher = launcher_file_name(platform.family());
  for (const std::string& name : platform.process_image_names()) {
    if (ascii_lower(name) == launcher) return true;
  }
  return false;
}

std::optional<std::int64_t> free_space_mb(const platform::Platform& platform,
                                          const std::string& folder) {
  std::optional<std::string> probe = folder;
  // Walks up until an existing folder is found; if parent_path runs out, the space is unknown.
  while (probe && !platform.file_attributes(*probe)) {
    probe = parent_path(platform.family(), *probe);
  }
  if (!probe) return std::nullopt;
  const std::optional<std::uint64_t> bytes = platform.free_bytes_available(*probe);
  if (!bytes) return std::nullopt;
  // Integer division rounds down: 1,572,864 bytes gives 1 MiB.
  return static_cast<std::int64_t>(*bytes / 1048576);
}

}  // namespace nyxol::core
