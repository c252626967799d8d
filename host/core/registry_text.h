// The setup's registry keys, and their values read as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace nyxol::core {

inline constexpr std::string_view uninstall_key =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NyxolLauncher";
inline constexpr std::string_view product_key = "Software\\Halvorn\\NyxolLauncher";

// The value as text (see platform/registry_value_text.h); empty when it is missing or no text.
std::optional<std::string> read_registry_text(const platform::Platform& platform,
                                              std::string_view key, std::string_view name);

}  // namespace nyxol::core
