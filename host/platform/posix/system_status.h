// Inside the Linux backend a failure keeps the system's error code, because callers branch on it
// (a link where a private folder should be, a key name the store refuses). The backend turns it
// into the interface's Error, with its text, where it answers the core (posix_platform.cpp).
#pragma once

#include <cerrno>
#include <system_error>

#include "base/result.h"

namespace nyxol::posix {

using SystemStatus = Result<Done, std::error_code>;

inline std::error_code errno_code(int value) { return {value, std::generic_category()}; }
inline std::error_code last_errno_code() { return errno_code(errno); }

// The failure's code, or the empty code for success: for code that speaks std::error_code.
inline std::error_code error_code_of(const SystemStatus& status) {
  return status ? std::error_code{} : status.error();
}

}  // namespace nyxol::posix
