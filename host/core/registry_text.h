// Registry values read as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/product.h"
#include "platform/platform.h"

namespace nyxol::core {

// The value as text (see platform/registry_value_text.h); empty when it is missing or no text.
std::optional<std::string> read_registry_text(const platform::Platform& platform,
                                              std::string_view key, std::string_view name);

}  // namespace nyxol::core
