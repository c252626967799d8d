// The desktop window manager's calls the window makes. dwmapi.dll is not one of the system's
// KnownDLLs, so it is loaded from the system folder at run time rather than imported
// (platform/win32/system_library.h says why).
#pragma once

#include <windows.h>

#include <uxtheme.h>  // MARGINS, a type only

namespace nyxol::shell::webview2 {

class DesktopWindowManager {
 public:
  DesktopWindowManager();

  // Keeps one pixel of frame inside the client area, which lets the compositor draw the system's
  // shadow around a window without a caption bar.
  void keep_shadow(HWND window) const;
  // A cloaked window is shown to the system (it is laid out, composed, and its web view renders)
  // but not drawn on the screen. False when the system cannot cloak it.
  bool set_cloaked(HWND window, bool cloaked) const;

 private:
  using ExtendFrame = HRESULT(WINAPI*)(HWND, const MARGINS*);
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  ExtendFrame extend_frame_ = nullptr;
  SetAttribute set_attribute_ = nullptr;
};

}  // namespace nyxol::shell::webview2
