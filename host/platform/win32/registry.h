// The registry through its own interface: always the 64-bit view, so the setup sees the same keys
// as the 64-bit payload installer and launcher, whatever the process is.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace nyxol::win32 {

// The raw value (type and UTF-16 data as stored); empty when the key does not open or the value
// is missing.
std::optional<platform::RegistryValue> read_registry_value(HKEY root, std::string_view key,
                                                           std::string_view name);

// Creates or opens the key (all access, non-volatile) and sets a REG_SZ value; a failure carries
// the system's text for its code.
Status write_registry_string(HKEY root, std::string_view key, std::string_view name,
                             std::string_view value);

// Whether the web view runtime is registered: a "pv" text that is neither empty nor "0.0.0.0"
// under the machine's 32-bit and 64-bit client keys or the user's, in that order.
bool webview_runtime_registered();

}  // namespace nyxol::win32
