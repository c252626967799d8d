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

}  // namespace

bool remove_stale_payload_folders(platform::Platform& platform, SupportLog* log) {
  const std::string temp = payload_parent_folder(platform);
  const auto entries = platform.folder_names(temp);
  if (!entries) return false;
  const std::string prefix = payload_folder_prefix();
  const std::vector<std::string> removable{std::string(payload_file_name),
                                           std::string(platform::folder_lock_name)};
  bool in_use = false;
  for (const std::string& name : *entries) {
    if (!is_payload_folder_name(name, prefix)) continue;
    // Another user's folder, or one with anything else in it, is not ours to empty; one whose
    // setup or payload installer still runs stays until a later setup finds it free.
    switch (platform.remove_left_folder(temp, name, removable)) {
      case platform::LeftFolder::removed:
        log_line(log, "removed the payload folder of a setup that is gone: " +
                          join_path(platform.family(), temp, name));
        break;
      case platform::LeftFolder::in_use: in_use = true; break;
      case platform::LeftFolder::kept: break;
    }
  }
  return in_use;
}

}  // namespace nyxol::core
