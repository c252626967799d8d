// The stand-in launcher for Windows: one Win32 window titled "NyxolLauncher". Its window class is
// what the stand-in installer looks for when it asks a running launcher to close.
#include <windows.h>

#include <string>

#include "start_record.h"

namespace {

using namespace nyxol::launcher;

constexpr wchar_t window_class_name[] = L"NyxolLauncherWindow";
constexpr wchar_t title[] = L"NyxolLauncher";
constexpr UINT_PTR exit_timer = 1;

std::string to_utf8(const std::wstring& text) {
  // Empty input returns early because a length of zero is not valid input to the conversion;
  // otherwise the first call, with no buffer, returns the byte count and the second fills a string
  // of exactly that size.
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

std::wstring environment_variable(const char* name) {
  const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  // With no buffer the call returns the size including the terminating null, or 0 when the
  // variable is unset, which gives an empty value.
  const DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
  // On success the second call returns the length without the null: for "250", needed is 4 and
  // length 3, so the string is cut to 3; a result of 0 (failure) or not below needed (the value
  // grew between calls) leaves it empty.
  value.resize(length < needed ? length : 0);
  return value;
}

std::wstring current_folder() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, folder.data());
  // Same two-call pattern as environment_variable: the first call's size counts the null, the
  // second call's length does not.
  folder.resize(length < needed ? length : 0);
  return folder;
}

// Written before the window exists, so that a test sees the start even where no window can open.
bool append_start_record() {
  const std::wstring record_path = environment_variable(record_variable);
  // No variable means no record is wanted, which counts as success.
  if (record_path.empty()) return true;
  const std::string line = format_start_record(GetCurrentProcessId(), to_utf8(current_folder()));
  // FILE_APPEND_DATA without write access makes every write land at the end of the file,
  // OPEN_ALWAYS creates it when missing, and the share flags let other processes read and append
  // at the same time.
  HANDLE file =
      CreateFileW(record_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  // Success needs the whole line written, not just a call that did not fail.
  return ok && written == line.size();
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == exit_timer) {
        // The timer is killed first so that it cannot fire again; the posted WM_CLOSE reaches the
        // default handler, which destroys the window as a user's close does.
        KillTimer(window, exit_timer);
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT area;
      GetClientRect(window, &area);
      DrawTextW(dc, title, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(window, &paint);
      return 0;
    }
    // Destroying the window posts WM_QUIT, which ends the message loop in wWinMain.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // The result is ignored: a failed record does not stop the window from opening.
  append_start_record();

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = window_class_name;
  if (RegisterClassExW(&window_class) == 0) return 1;

  HWND window = CreateWindowExW(0, window_class_name, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 640, 400, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;

  const std::wstring exit_after = environment_variable(exit_after_variable);
  // An unset or unparsable value arms no timer, so the window stays open until it is closed.
  if (auto ms = parse_exit_after_ms(to_utf8(exit_after)))
    SetTimer(window, exit_timer, *ms, nullptr);

  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
