// The shell on Win32 and WebView2. Each component lives in its own file:
//   webview2.shell.cpp    creation, event loop, carrying requests to the main thread
//   webview2.window.cpp   the frameless window: size, centring, icon, close, drag, visibility
//   webview2.content.cpp  making the web view in time, and what follows a failure of its processes
//   webview2.webview.cpp  the web view: environment, serving the page, navigation, messages
//   webview2.lockdown.cpp its settings on creation, downloads and permissions
//   webview2.bridge.cpp   command calls and events between the page and the host
//   webview2.picker.cpp   the folder picker
//   webview2.dwm.cpp      the desktop window manager, loaded from the system folder
//   webview2.loader.cpp   finding the installed runtime
// Every window and web view call happens on the main thread, the one that runs the loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/page_server.h"
#include "shell/shell.h"
#include "shell/webview2/webview2.dwm.h"
#include "shell/webview2/webview2.loader.h"
#include "shell/webview2/webview2.webview.h"

namespace nyxol::shell::webview2 {

class WebView2Shell final : public Shell, private WebViewEvents {
 public:
  WebView2Shell(AppConfig config, RuntimeLibrary runtime);
  ~WebView2Shell() override;

  void set_command_router(CommandRouter router) override { router_ = std::move(router); }
  void set_close_handler(CloseHandler handler) override { close_handler_ = std::move(handler); }
  void set_content_crash_handler(ContentCrashHandler handler) override {
    crash_handler_ = std::move(handler);
  }

  std::optional<MonitorInfo> primary_monitor() const override;
  Status create_window(const WindowConfig& config) override;

  void show_window() override;
  void focus_window() override;
  void show_window_first_time() override;
  void minimize_window() override;
  void hide_window() override;
  bool window_exists() const override;
  void reload_page() override;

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
  bool pump_until(const std::function<bool()>& done);

  // webview2.window.cpp
  Status create_native_window(const WindowConfig& config);
  void set_window_icon();
  void remove_fixed_size_commands();
  // Shows the window to the system while the user does not see it yet, so that its web view
  // renders the page's first frame; false when the system cannot (the window stays hidden then).
  bool show_cloaked();
  void reveal();
  void begin_move_drag();
  // The web view counts as visible exactly while its window is shown and not minimized: the
  // runtime then stops drawing and running animation frames for a window nobody can see.
  void sync_web_view_visibility();

  // webview2.content.cpp
  // How long the runtime may take to make the environment and the web view. Reports describe a
  // completion that never comes; past this the window counts as impossible to build (and window
  // mode hands over to the payload installer). A cold start on a slow machine takes a few seconds.
  static constexpr std::chrono::seconds web_view_deadline{20};
  static constexpr UINT_PTR web_view_deadline_timer = 1;  // on the task window
  // Starts making the web view in the window; `settled` hears once whether it came, failed, or did
  // not come within the deadline.
  void start_web_view(std::function<void(Status)> settled);
  void settle_web_view(Status outcome);
  // The web view being made will never be used: whatever the runtime still sends is dropped.
  void abandon_web_view();
  void remake_web_view();
  void content_failed(bool fresh_web_view) override;
  static LRESULT CALLBACK window_procedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  // webview2.bridge.cpp (WebViewEvents)
  void page_message(std::string text) override;
  void document_created() override;
  void page_listening() override;
  void page_unloaded() override;
  PageResponse serve(std::string_view path) override;

  AppConfig config_;
  RuntimeLibrary runtime_;
  PageServer server_;
  CommandRouter router_;
  CloseHandler close_handler_;
  ContentCrashHandler crash_handler_;
  DesktopWindowManager dwm_;

  DWORD main_thread_ = 0;
  HWND task_window_ = nullptr;  // message-only: carries tasks, exists before the setup window
  std::mutex tasks_lock_;
  std::deque<std::function<void()>> tasks_;

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  double page_zoom_ = 1;  // below 1 when the window was shrunk into the work area
  // With its web view: a window whose web view could not be made was never there.
  std::atomic<bool> window_exists_{false};
  // Set once the start-up hook has returned, with the window created or not.
  std::atomic<bool> started_up_{false};
  bool shown_or_hidden_ = false;  // by any request since the window was created
  bool cloaked_ = false;
  bool closing_ = false;  // a close request was let through

  WebViewSettings web_view_settings_;
  std::unique_ptr<WebView> web_view_;
  bool web_view_visible_ = true;
  std::function<void(Status)> web_view_settled_;  // while one is being made
  std::uint64_t web_view_attempt_ = 0;
  bool web_view_lost_ = false;  // only a web view built again shows the page

  // The document of our page that hears messages now, numbered in the order the runtime created
  // them; none from a navigation's start (or a failure) until the next document is created.
  static constexpr std::uint64_t no_document = 0;
  std::uint64_t document_ = no_document;
  std::uint64_t documents_created_ = 0;
  // Whether that document's bridge has said that it listens: events go to the page from then on.
  bool page_listens_ = false;
  std::vector<std::string> pending_messages_;  // events sent while no document listened
  // The last event of each channel, oldest first, for a page loaded again after a failure.
  std::vector<std::pair<std::string, std::string>> last_events_;

  bool loop_ended_ = false;
  std::optional<int> exit_code_;
};

}  // namespace nyxol::shell::webview2
