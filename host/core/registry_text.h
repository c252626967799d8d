// Registry values read as text: string, expandable string (as stored, not expanded) and
// multi-string (its separating NULs become line feeds). Anything else counts as absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace nyxol::core {

inline constexpr std::string_view uninstall_key =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NyxolLauncher";
inline constexpr std::string_view product_key = "Software\\Halvorn\\NyxolLauncher";

// The value's text with trailing NULs dropped, converted from UTF-16 with U+FFFD for unpaired
// surrogates.
std::optional<std::string> registry_value_text(const platform::RegistryValue& value);

std::optional<std::string> read_registry_text(const platform::Platform& platform,
                                              std::string_view key, std::string_view name);

}  // namespace nyxol::core
