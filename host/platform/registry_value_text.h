// Registry values read as text: string, expandable string (as stored, not expanded) and
// multi-string (its separating NULs become line feeds). Anything else counts as absent.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace nyxol::platform {

// The value's text with trailing NULs dropped, converted from UTF-16 with U+FFFD for unpaired
// surrogates.
std::optional<std::string> registry_value_text(const RegistryValue& value);

}  // namespace nyxol::platform
