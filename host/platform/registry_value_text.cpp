/*
 * Turns a registry value into UTF-8 text. Trailing NULs are dropped before separators change, so
 * "a\0b\0\0" gives "a\nb".
 */
#include "platform/registry_value_text.h"

#include "base/text.h"

namespace nyxol::platform {

std::optional<std::string> registry_value_text(const RegistryValue& value) {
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

}  // namespace nyxol::platform
