// A window of the launcher's class that refuses to close, as a launcher busy with something would:
// the installer must give up on it with its own exit code. Creates the file named by its command
// line once the window exists, and ends by itself after a minute.
#include <windows.h>

namespace {

LRESULT CALLBACK refuse_close(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR ready_file, int) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = refuse_close;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"NyxolLauncherWindow";
  if (RegisterClassW(&window_class) == 0) return 1;
  if (!CreateWindowW(L"NyxolLauncherWindow", L"NyxolLauncher", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                     nullptr, nullptr, instance, nullptr)) {
    return 1;
  }
  CloseHandle(CreateFileW(ready_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  SetTimer(nullptr, 0, 60000, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) {
    DispatchMessageW(&message);
  }
  return 0;
}
