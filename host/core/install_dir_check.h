// The install-folder check: whether a folder the user typed or picked can take the installation.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/platform.h"

namespace nyxol::core {

// Why a folder was refused: one of "too_long", "bad_name", "not_absolute", "drive_root".
struct FolderRefusal {
  std::string code;
};

// The trimmed folder, or the first refusal that applies (checked in the order above; the folder
// forms of core/folder_name_rules.h are refused as "bad_name" last, once the folder has a name).
Result<std::string, FolderRefusal> validate_install_dir(platform::OsFamily rules,
                                                        std::string_view text);

// validate_install_dir, then the system's own reading of an accepted folder: Windows drops
// trailing dots and blanks from names ("C:\Games\Nyxol." opens "C:\Games\Nyxol"), so a folder
// the system would open under other names than the text gives is refused as "bad_name", and so is
// one the system cannot read at all. Every folder that reaches an installer goes through here.
Result<std::string, FolderRefusal> check_install_dir(const platform::Platform& platform,
                                                     std::string_view text);

// The install folder for a folder picked in the system's dialog: the folder itself when its name
// is already the product's (in any letter case), else the product's folder inside it; then the
// check a typed folder gets. A picker may hand back what no installation can go to (a server with
// no share, a drive or share root that stays a root, a name with control characters): that is
// refused with the same code as the typed folder, never answered as it is.
Result<std::string, FolderRefusal> install_dir_from_pick(platform::OsFamily rules,
                                                         std::string_view picked);

}  // namespace nyxol::core
