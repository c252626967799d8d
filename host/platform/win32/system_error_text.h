// The system's own text for a Win32 error code, as the page and the logs show it.
#pragma once

#include <cstdint>
#include <string>

namespace nyxol::win32 {

// FormatMessageW's text without its trailing line break; "error <code>" when the system has none.
std::string system_error_text(std::uint32_t code);

}  // namespace nyxol::win32
