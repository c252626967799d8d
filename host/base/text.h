// Unicode text work shared by the command line, the registry values and the folder check.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nyxol {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);
// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

// One code point decoded from UTF-8: its value and its length in bytes. Invalid sequences decode
// as U+FFFD of length 1, so a scan always moves on.
struct DecodedChar {
  char32_t code_point;
  std::size_t length;
};
DecodedChar decode_utf8(std::string_view text, std::size_t at);
void append_utf8(std::string& out, char32_t code_point);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// Whitespace removed at the start, at the end, or both.
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);

// ASCII letters lowered; everything else unchanged.
std::string ascii_lower(std::string_view text);

}  // namespace nyxol
