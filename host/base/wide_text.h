// The Win32 API speaks UTF-16 in wchar_t; the host speaks UTF-8. The conversions are base/text.h's,
// so that unpaired surrogates and invalid bytes turn into U+FFFD the same way everywhere.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace nyxol::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows keeps text in 16-bit units");

inline std::wstring to_wide(std::string_view utf8) {
  std::u16string text = utf8_to_utf16(utf8);
  return std::wstring(text.begin(), text.end());
}

inline std::u16string to_u16(std::wstring_view wide) {
  return std::u16string(wide.begin(), wide.end());
}

inline std::string to_utf8(std::wstring_view wide) { return utf16_to_utf8(to_u16(wide)); }

}  // namespace nyxol::win32
