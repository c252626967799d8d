// Libraries of the system that are not among its KnownDLLs, loaded from the system folder only.
//
// Windows resolves an imported DLL by name, and for a name outside KnownDLLs it looks in the
// executable's own folder first: a "dwmapi.dll" left beside the setup in a Downloads folder would
// run before main. So the setup imports KnownDLLs only (a test reads its import table), and loads
// any other system library here, at run time, by a search that never reaches its own folder.
#pragma once

#include <windows.h>

#include "base/result.h"

namespace nyxol::win32 {

// The first thing main does: from here on every load by name searches the system folder only,
// including those the system's own libraries make on the setup's behalf. Fails only where the
// system refuses it; the setup goes on then (its own loads name the system folder anyway), and
// the support log says so.
Status restrict_library_search();

// The system's own `name` ("dwmapi.dll"), loaded for the life of the process; null when the
// system has none.
HMODULE load_system_library(const wchar_t* name);

// A function of a library loaded above, as the type the caller names; null when it is missing.
template <class Function>
Function library_function(HMODULE library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace nyxol::win32
