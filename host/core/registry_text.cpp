#include "core/registry_text.h"

#include "core/text.h"

namespace nyxol::core {

std::optional<std::string> registry_value_text(const platform::RegistryValue& value) {
  using platform::RegistryValueType;
  if (value.type == RegistryValueType::other) return std::nullopt;
  std::u16string data = value.data;
  while (!data.empty() && data.back() == u'\0') data.pop_back();
  if (value.type == RegistryValueType::multi_string) {
    for (char16_t& c : data) {
      if (c == u'\0') c = u'\n';
    }
  }
  return utf16_to_utf8(data);
}

std::optional<std::string> read_registry_text(const platform::Platform& platform,
                                              std::string_view key, std::string_view name) {
  const std::optional<platform::RegistryValue> value = platform.read_registry_value(key, name);
  if (!value) return std::nullopt;
  return registry_value_text(*value);
}

}  // namespace nyxol::core
