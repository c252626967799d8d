/*
 * Reads one registry value through the platform and passes it to the shared text conversion. A
 * missing value yields nothing and is never converted.
 */
#include "core/registry_text.h"

#include "platform/registry_value_text.h"

namespace nyxol::core {

std::optional<std::string> read_registry_text(const platform::Platform& platform,
                                              std::string_view key, std::string_view name) {
  const std::optional<platform::RegistryValue> value = platform.read_registry_value(key, name);
  if (!value) return std::nullopt;
  return platform::registry_value_text(*value);
}

}  // namespace nyxol::core
