#include "core/stale_payloads.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/paths.h"
#include "core/payload_process.h"

namespace nyxol::core {

namespace {

// The random part that create_fresh_private_folder draws: six letters and digits (POSIX) or
// twelve (Windows). The web view's "-webview" folder has seven and is never taken for one.
bool is_payload_folder_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  const std::string_view random = name.substr(prefix.size());
  if (random.size() != 6 && random.size() != 12) return false;
  return std::all_of(random.begin(), random.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

bool holds_only_payload_files(const std::vector<std::string>& names) {
  return std::all_of(names.begin(), names.end(), [](const std::string& name) {
    return name == platform::folder_lock_name || name == payload_file_name;
  });
}

}  // namespace

void remove_stale_payload_folders(platform::Platform& platform, SupportLog* log) {
  const std::string temp = platform.temp_folder();
  const auto entries = platform.folder_names(temp);
  if (!entries) return;
  const std::string prefix = payload_folder_prefix();
  for (const std::string& name : *entries) {
    if (!is_payload_folder_name(name, prefix)) continue;
    const std::string folder = join_path(platform.family(), temp, name);
    // Another user's folder is not listed; one with anything else in it is not ours to empty.
    const auto names = platform.folder_names(folder);
    if (!names || !holds_only_payload_files(*names)) continue;
    auto lock = platform.lock_folder(folder);
    if (!lock) continue;  // its setup is still running
    const std::string file = join_path(platform.family(), folder, payload_file_name);
    if (platform.file_attributes(file) && !platform.delete_file(file)) continue;  // still running
    lock.reset();
    (void)platform.delete_file(join_path(platform.family(), folder, platform::folder_lock_name));
    if (platform.remove_empty_directory(folder)) {
      log_line(log, "removed the payload folder of a setup that is gone: " + folder);
    }
  }
}

}  // namespace nyxol::core
