#include "shell/webview2/webview2.shell.h"

#include <memory>
#include <string>

namespace nyxol::shell {

std::unique_ptr<Shell> Shell::create(AppConfig config) {
  // No runtime, or one too old for the interfaces the shell uses: nothing is shown, and the
  // setup hands the job to the payload installer.
  auto installed = webview2::find_installed_runtime();
  if (!installed) return nullptr;
  auto runtime = webview2::RuntimeLibrary::load(*installed);
  if (!runtime) return nullptr;
  if (!webview2::enter_single_threaded_apartment()) return nullptr;
  // Sizes follow each monitor's own scale rather than being stretched by the system.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  return std::make_unique<webview2::WebView2Shell>(std::move(config), std::move(*runtime));
}

}  // namespace nyxol::shell

namespace nyxol::shell::webview2 {

namespace {

constexpr UINT run_task_message = WM_APP + 1;
constexpr wchar_t task_window_class[] = L"NyxolSetupShellTasks";

}  // namespace

WebView2Shell::WebView2Shell(AppConfig config, RuntimeLibrary runtime)
    : config_(std::move(config)),
      runtime_(std::move(runtime)),
      server_(config_.page_files, make_style_nonce()),
      main_thread_(GetCurrentThreadId()) {
  // A message-only window rather than thread messages: those are lost while a modal loop (the
  // system menu, a move) runs.
  WNDCLASSEXW task_class{};
  task_class.cbSize = sizeof task_class;
  task_class.lpfnWndProc = task_window_procedure;
  task_class.hInstance = GetModuleHandleW(nullptr);
  task_class.lpszClassName = task_window_class;
  RegisterClassExW(&task_class);
  task_window_ = CreateWindowExW(0, task_window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 task_class.hInstance, this);
}

WebView2Shell::~WebView2Shell() {
  web_view_.reset();
  if (window_) DestroyWindow(window_);
  if (task_window_) DestroyWindow(task_window_);
  if (icon_) DestroyIcon(icon_);
}

LRESULT CALLBACK WebView2Shell::task_window_procedure(HWND window, UINT message, WPARAM wparam,
                                                      LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == run_task_message) {
    auto* shell = reinterpret_cast<WebView2Shell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (shell) shell->run_next_task();
    return 0;
  } else if (message == WM_TIMER && wparam == web_view_deadline_timer) {
    auto* shell = reinterpret_cast<WebView2Shell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (shell) {
      shell->settle_web_view(Error{"the web view runtime did not answer within " +
                                   std::to_string(web_view_deadline.count()) + " s"});
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void WebView2Shell::on_main_thread(std::function<void()> task) {
  {
    std::lock_guard lock(tasks_lock_);
    tasks_.push_back(std::move(task));
  }
  PostMessageW(task_window_, run_task_message, 0, 0);
}

void WebView2Shell::run_next_task() {
  std::function<void()> task;
  {
    std::lock_guard lock(tasks_lock_);
    if (tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();  // outside the lock: a task may queue further tasks
}

bool WebView2Shell::pump_until(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The loop was told to end: leave that to the outer loop.
      PostQuitMessage(0);
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

std::optional<int> WebView2Shell::run(std::function<Status()> on_ready) {
  on_main_thread([this, on_ready = std::move(on_ready)] {
    const Status started = on_ready();
    started_up_ = true;
    started_up_.notify_all();
    if (!started) end_loop(std::nullopt);
  });
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return exit_code_;
}

void WebView2Shell::end_loop(std::optional<int> exit_code) {
  // The first ending wins: a window closing while an exit is under way keeps the exit's code.
  if (loop_ended_) return;
  loop_ended_ = true;
  exit_code_ = exit_code;
  PostQuitMessage(0);
}

void WebView2Shell::quit(int exit_code) {
  on_main_thread([this, exit_code] { end_loop(exit_code); });
}

bool WebView2Shell::window_exists() const {
  // An update run starts before the start-up hook creates the window, and may end at once: its
  // question waits for the creation's outcome, so that the answer does not depend on that race.
  if (GetCurrentThreadId() != main_thread_) started_up_.wait(false);
  return window_exists_.load();
}

void WebView2Shell::show_now() {
  if (!window_) return;
  shown_or_hidden_ = true;
  reveal();
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
}

void WebView2Shell::focus_now() {
  // Focusing never shows a hidden window, nor one the user cannot see yet.
  if (!window_ || !IsWindowVisible(window_) || cloaked_) return;
  SetForegroundWindow(window_);
  if (web_view_) web_view_->focus();
}

void WebView2Shell::show_window() {
  on_main_thread([this] { show_now(); });
}

void WebView2Shell::focus_window() {
  on_main_thread([this] { focus_now(); });
}

void WebView2Shell::show_window_first_time() {
  // Decided on the main thread, so that a hide requested just before is seen.
  on_main_thread([this] {
    if (shown_or_hidden_) return;
    show_now();
    focus_now();
  });
}

void WebView2Shell::minimize_window() {
  on_main_thread([this] {
    if (window_) ShowWindow(window_, SW_MINIMIZE);
  });
}

void WebView2Shell::hide_window() {
  on_main_thread([this] {
    if (!window_) return;
    shown_or_hidden_ = true;
    ShowWindow(window_, SW_HIDE);
  });
}

}  // namespace nyxol::shell::webview2
