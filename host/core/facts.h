// Facts about the machine and an earlier installation, read afresh on every call. None of them
// fails outward: a failure gives the absent or default answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/platform.h"

namespace nyxol::core {

// "ru" when the interface language is Russian, "uz" for every other.
std::string user_language(const platform::Platform& platform);

std::optional<ExistingInstall> read_existing_install(const platform::Platform& platform);

std::string default_install_dir(const platform::Platform& platform);

bool is_launcher_running(const platform::Platform& platform);

// Free space of the volume holding the folder, or of its nearest existing ancestor, in whole MiB.
std::optional<std::int64_t> free_space_mb(const platform::Platform& platform,
                                          const std::string& folder);

}  // namespace nyxol::core
