/*
 * Turns a Win32 error code into the system's message as UTF-8, letting FormatMessageW allocate the
 * buffer, which is freed once copied.
 */
#include "platform/win32/system_error_text.h"

#include <windows.h>

#include "base/wide_text.h"

namespace nyxol::win32 {

std::string system_error_text(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || !buffer) return "error " + std::to_string(code);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  // System messages end in a line break; trimming it keeps the text inline when callers append it
  // to their own message.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  return to_utf8(text);
}

}  // namespace nyxol::win32
