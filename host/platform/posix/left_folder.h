// Folders that killed setups left in a temporary folder other users share (/tmp), removed only
// through handles: the folder is opened without following a link and checked to be the user's
// own and private, and everything after that is done relative to that very folder, so that no
// name swapped on the way (by another user, in a shared folder without the sticky bit) leads the
// removal anywhere else.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace nyxol::posix {

// See Platform::remove_left_folder. `proc_root` is where the running processes are looked up
// (their current folders and program files), which a test may replace.
platform::LeftFolder remove_left_folder(const std::string& parent, const std::string& name,
                                        const std::vector<std::string>& removable,
                                        const std::filesystem::path& proc_root = "/proc");

// The names in any folder, without "." and "..".
Result<std::vector<std::string>, std::error_code> list_folder(const std::string& folder);

}  // namespace nyxol::posix
