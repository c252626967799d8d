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

// The trimmed folder, or the first refusal that applies (checked in the order above).
Result<std::string, FolderRefusal> validate_install_dir(platform::OsFamily rules,
                                                        std::string_view text);

}  // namespace nyxol::core
