// Folders the setup makes in a temporary folder that other users share (/tmp). The folder that
// will hold the payload must be the user's own: created 0700, and an existing one is used only
// when it is a real folder (not a link) owned by this user. Otherwise another user could plant a
// link or a folder of theirs there and swap the installer the setup is about to run.
#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/posix/system_status.h"

namespace nyxol::posix {

// Creates `path` and every missing parent (0700). An existing last component is accepted only
// when it is a folder of this user that is not a link; its mode is then narrowed to 0700.
// Errors: ELOOP for a link, ENOTDIR for something that is no folder, EPERM for a folder of
// another user, or the system's own error.
SystemStatus create_private_directories(const std::string& path);

// Makes "<parent>/<prefix><six random characters>", a folder that did not exist (0700, mkdtemp
// draws another name for a taken one), and checks it as above and empty. Its path, or the error.
Result<std::string, std::error_code> create_fresh_private_folder(const std::string& parent,
                                                                 std::string_view prefix);

// The names in the folder open at `fd` (read through a copy of it), without "." and "..".
Result<std::vector<std::string>, std::error_code> open_folder_names(int fd);

}  // namespace nyxol::posix
