/*
 * Loads dwmapi.dll at run time and keeps its two calls; a method whose call could not be found
 * does nothing, or answers false.
 */
#include "shell/webview2/webview2.dwm.h"

#include <dwmapi.h>

#include "platform/win32/system_library.h"

namespace nyxol::shell::webview2 {

DesktopWindowManager::DesktopWindowManager() {
  HMODULE library = win32::load_system_library(L"dwmapi.dll");
  extend_frame_ = win32::library_function<ExtendFrame>(library, "DwmExtendFrameIntoClientArea");
  set_attribute_ = win32::library_function<SetAttribute>(library, "DwmSetWindowAttribute");
}

void DesktopWindowManager::keep_shadow(HWND window) const {
  // MARGINS runs left, right, top, bottom, so the one pixel is the top edge.
  const MARGINS shadow{0, 0, 1, 0};
  if (extend_frame_) extend_frame_(window, &shadow);
}

bool DesktopWindowManager::set_cloaked(HWND window, bool cloaked) const {
  const BOOL value = cloaked ? TRUE : FALSE;
  // A failed call also answers false, as a missing function does.
  return set_attribute_ && SUCCEEDED(set_attribute_(window, DWMWA_CLOAK, &value, sizeof value));
}

}  // namespace nyxol::shell::webview2
