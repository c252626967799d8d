#include <shellscalingapi.h>

#include <cmath>
#include <cstring>

#include "base/wide_text.h"
#include "shell/monitor_choice.h"
#include "shell/webview2/webview2.shell.h"

namespace nyxol::shell::webview2 {

namespace {

constexpr wchar_t window_class[] = L"NyxolSetupWindow";
constexpr int icon_size = 16;

// A popup with a system menu and a minimize box: a taskbar button that minimizes and restores,
// Alt+F4 and the system menu's close, and no resizing frame or maximize box. The caption style
// is what gives the window the system's drop shadow; its bar is removed in WM_NCCALCSIZE.
constexpr DWORD window_style =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD window_ex_style = WS_EX_APPWINDOW;

HMONITOR primary_monitor_handle() {
  // The primary monitor is the one that holds the screen origin.
  return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

double monitor_scale(HMONITOR monitor) {
  UINT dpi_x = 0, dpi_y = 0;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) || dpi_x == 0) {
    return 1.0;
  }
  return dpi_x / 96.0;
}

}  // namespace

std::optional<MonitorInfo> WebView2Shell::primary_monitor() const {
  HMONITOR monitor = primary_monitor_handle();
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  return MonitorInfo{static_cast<double>(info.rcWork.right - info.rcWork.left),
                     static_cast<double>(info.rcWork.bottom - info.rcWork.top),
                     monitor_scale(monitor)};
}

Status WebView2Shell::create_native_window(const WindowConfig& config) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class_info{};
  window_class_info.cbSize = sizeof window_class_info;
  window_class_info.lpfnWndProc = window_procedure;
  window_class_info.hInstance = instance;
  window_class_info.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  // Painted before the web view has anything to show: never a white frame.
  window_class_info.hbrBackground =
      CreateSolidBrush(RGB(config.background.red, config.background.green, config.background.blue));
  window_class_info.lpszClassName = window_class;
  window_class_info.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (!RegisterClassExW(&window_class_info) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return Error{"the window class could not be registered"};
  }

  // Centred on the primary monitor's work area, in its physical pixels.
  HMONITOR monitor = primary_monitor_handle();
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const bool have_monitor = monitor && GetMonitorInfoW(monitor, &info);
  const double scale = have_monitor ? monitor_scale(monitor) : 1.0;
  // Larger than the work area (a high display scale on a small screen): shrunk into it, with the
  // page zoomed out to match.
  const FittedWindow fitted = have_monitor
                                  ? fit_to_work_area(config.width, config.height,
                                                     (info.rcWork.right - info.rcWork.left) / scale,
                                                     (info.rcWork.bottom - info.rcWork.top) / scale)
                                  : FittedWindow{config.width, config.height, 1};
  page_zoom_ = fitted.page_zoom;
  const int width = static_cast<int>(std::lround(fitted.width * scale));
  const int height = static_cast<int>(std::lround(fitted.height * scale));
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (have_monitor) {
    const RECT& work = info.rcWork;
    x = work.left + (work.right - work.left - width) / 2;
    y = work.top + (work.bottom - work.top - height) / 2;
  }

  const std::wstring title = win32::to_wide(config.title);
  window_ = CreateWindowExW(window_ex_style, window_class, title.c_str(), window_style, x, y, width,
                            height, nullptr, nullptr, instance, this);
  if (!window_) return Error{"the setup window could not be created"};
  dwm_.keep_shadow(window_);
  remove_fixed_size_commands();
  // The size as created may include a frame computed before WM_NCCALCSIZE took it away.
  SetWindowPos(window_, nullptr, x, y, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  set_window_icon();
  return success();
}

void WebView2Shell::remove_fixed_size_commands() {
  // The system menu comes up from the taskbar button, Alt+Space, and (with the runtime's own
  // caption regions, since its build 2420) a right click on the page's caption. The window has
  // one size: the menu offers Restore, Move, Minimize and Close, never Size or Maximize.
  HMENU menu = GetSystemMenu(window_, FALSE);
  if (!menu) return;
  DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
  DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
}

bool WebView2Shell::show_cloaked() {
  // A web view in a window that was never shown may stay blank when it is, and a page the runtime
  // counts as hidden gets no animation frames, so `setup_ready` would wait for the show timer.
  if (!dwm_.set_cloaked(window_, true)) return false;
  cloaked_ = true;
  ShowWindow(window_, SW_SHOWNA);  // nothing to see yet: the focus stays where it is
  return true;
}

void WebView2Shell::reveal() {
  if (!cloaked_) return;
  cloaked_ = false;
  dwm_.set_cloaked(window_, false);
}

void WebView2Shell::sync_web_view_visibility() {
  const bool visible = window_ && IsWindowVisible(window_) && !IsIconic(window_);
  if (!web_view_ || visible == web_view_visible_) return;
  web_view_visible_ = visible;
  web_view_->set_visible(visible);
}

void WebView2Shell::set_window_icon() {
  const std::size_t expected = icon_size * icon_size * 4;
  if (config_.window_icon_rgba.size() != expected) return;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = icon_size;
  header.bV5Height = -icon_size;  // rows top to bottom, as given
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return;
  // RGBA in, BGRA out.
  auto* out = static_cast<std::uint8_t*>(bits);
  const std::uint8_t* in = config_.window_icon_rgba.data();
  for (std::size_t i = 0; i < expected; i += 4) {
    out[i] = in[i + 2];
    out[i + 1] = in[i + 1];
    out[i + 2] = in[i];
    out[i + 3] = in[i + 3];
  }
  HBITMAP mask = CreateBitmap(icon_size, icon_size, 1, 1, nullptr);
  ICONINFO icon_info{TRUE, 0, 0, mask, colour};
  icon_ = CreateIconIndirect(&icon_info);
  DeleteObject(mask);
  DeleteObject(colour);
  if (icon_) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
}

void WebView2Shell::begin_move_drag() {
  if (!window_) return;
  // The page saw the button go down on a drag region, but its request travels through the
  // runtime's processes: a quick click is over by the time it arrives, and a move started then
  // would follow the pointer with no button held until the next click. The physical buttons are
  // read, so the primary one is the right when the user swapped them.
  const int primary_button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (!(GetAsyncKeyState(primary_button) & 0x8000)) return;
  // From here the system moves the window as if its caption had been pressed, until the button
  // comes up.
  ReleaseCapture();
  SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

LRESULT CALLBACK WebView2Shell::window_procedure(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<WebView2Shell*>(create->lpCreateParams)->window_ = window;
  }
  auto* shell = reinterpret_cast<WebView2Shell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!shell || shell->window_ != window) return DefWindowProcW(window, message, wparam, lparam);
  return shell->handle(message, wparam, lparam);
}

LRESULT WebView2Shell::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCALCSIZE:
      // The whole window is client area: no title bar, no frame.
      if (wparam) return 0;
      break;
    case WM_NCHITTEST: {
      // Nothing resizes; the page decides what moves the window.
      const LRESULT hit = DefWindowProcW(window_, message, wparam, lparam);
      return hit == HTNOWHERE ? HTNOWHERE : HTCLIENT;
    }
    case WM_SYSCOMMAND:
      // Double clicks on a caption (the runtime's caption regions pass them on) and Win+Up ask
      // for these even without a maximize box.
      if ((wparam & 0xFFF0) == SC_MAXIMIZE || (wparam & 0xFFF0) == SC_SIZE) return 0;
      break;
    case WM_SIZE:
      if (web_view_ && wparam != SIZE_MINIMIZED) web_view_->fit_to(window_);
      break;
    case WM_MOVE:
      if (web_view_) web_view_->parent_moved();
      break;
    case WM_WINDOWPOSCHANGED: {
      // Shown, hidden, minimized and restored all pass here (and WM_SIZE and WM_MOVE come from it).
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      sync_web_view_visibility();
      return result;
    }
    case WM_SETFOCUS:
      if (web_view_) web_view_->focus();
      return 0;
    case WM_DPICHANGED: {
      // The same logical size on the new monitor: the system suggests the rectangle.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // The handler decides: a close during a run keeps (and hides) the window.
      if (!close_handler_ || close_handler_()) {
        closing_ = true;
        DestroyWindow(window_);
      }
      return 0;
    case WM_DESTROY: {
      const bool was_built = window_exists_.exchange(false);
      // Closed by the user while its web view was still being made (the window is shown, cloaked,
      // during a slow start of the runtime): the user's "no", as a close of the form is.
      const bool closed_while_made = closing_ && web_view_settled_;
      // A web view still being made will not come for this window.
      if (web_view_settled_) settle_web_view(Error{"the setup window was closed"});
      web_view_.reset();
      window_ = nullptr;
      // A closed window ends the setup; an exit already under way keeps its own code. A window
      // taken down because its web view never came is reported by create_window instead.
      if (was_built || closed_while_made) end_loop(0);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace nyxol::shell::webview2
