// The shell on Win32 and WebView2. Each component lives in its own file:
//   webview2.shell.cpp    creation, event loop, carrying requests to the main thread
//   webview2.window.cpp   the frameless window: size, centring, icon, close, drag
//   webview2.webview.cpp  the web view: environment, serving the page, navigation, messages
//   webview2.bridge.cpp   command calls and events between the page and the host
//   webview2.picker.cpp   the folder picker
//   webview2.loader.cpp   finding the installed runtime
// Every window and web view call happens on the main thread, the one that runs the loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "shell/page_server.h"
#include "shell/shell.h"
#include "shell/webview2/webview2.loader.h"
#include "shell/webview2/webview2.webview.h"

namespace nyxol::shell::webview2 {

class WebView2Shell final : public Shell, private WebViewEvents {
 public:
  WebView2Shell(AppConfig config, RuntimeLibrary runtime);
  ~WebView2Shell() override;

  void set_command_router(CommandRouter router) override { router_ = std::move(router); }
  void set_close_handler(CloseHandler handler) override { close_handler_ = std::move(handler); }

  std::optional<MonitorInfo> primary_monitor() const override;
  Status create_window(const WindowConfig& config) override;

  void show_window() override;
  void focus_window() override;
  void show_window_first_time() override;
  void minimize_window() override;
  void hide_window() override;
  bool window_exists() const override;

  void emit(std::string_view channel, std::string payload_json) override;
  void quit(int exit_code) override;
  void pick_folder(std::optional<std::string> start_folder, FolderCallback done) override;

  std::optional<int> run(std::function<Status()> on_ready) override;

 private:
  // webview2.shell.cpp
  // Runs `task` on the main thread, from the event loop, in the order given.
  void on_main_thread(std::function<void()> task);
  void run_next_task();
  void end_loop(std::optional<int> exit_code);
  // The window requests themselves, on the main thread.
  void show_now();
  void focus_now();
  static LRESULT CALLBACK task_window_procedure(HWND, UINT, WPARAM, LPARAM);
  // Dispatches messages until `done` holds; false when the loop was told to end meanwhile.
  bool pump_until(const bool& done);

  // webview2.window.cpp
  Status create_native_window(const WindowConfig& config);
  void set_window_icon();
  void begin_move_drag();
  static LRESULT CALLBACK window_procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  // webview2.bridge.cpp (WebViewEvents)
  void page_message(std::string text) override;
  void page_loaded() override;
  void page_unloaded() override;
  PageResponse serve(std::string_view path) override;

  AppConfig config_;
  RuntimeLibrary runtime_;
  PageServer server_;
  CommandRouter router_;
  CloseHandler close_handler_;

  DWORD main_thread_ = 0;
  HWND task_window_ = nullptr;  // message-only: carries tasks, exists before the setup window
  std::mutex tasks_lock_;
  std::deque<std::function<void()>> tasks_;

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  double page_zoom_ = 1;  // below 1 when the window was shrunk into the work area
  std::unique_ptr<WebView> web_view_;
  std::atomic<bool> window_exists_{false};
  // Set once the start-up hook has returned, with the window created or not.
  std::atomic<bool> started_up_{false};
  bool shown_or_hidden_ = false;  // by any request since the window was created

  bool page_loaded_ = false;
  std::vector<std::string> pending_messages_;  // events sent before the page was there

  bool loop_ended_ = false;
  std::optional<int> exit_code_;
};

}  // namespace nyxol::shell::webview2
