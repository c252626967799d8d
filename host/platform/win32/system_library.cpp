/*
 * Restricts the process-wide library search to the system folder and loads single libraries by a
 * search limited to it, reporting a refusal with the system's text.
 */
#include "platform/win32/system_library.h"

#include "platform/win32/system_error_text.h"

namespace nyxol::win32 {

Status restrict_library_search() {
  if (SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return success();
  return Error{"the library search could not be restricted to the system folder: " +
               system_error_text(GetLastError())};
}

HMODULE load_system_library(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace nyxol::win32
