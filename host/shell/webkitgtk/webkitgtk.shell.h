// The shell on GTK 3 and WebKitGTK. Each component lives in its own file:
//   webkitgtk.shell.cpp   creation, event loop, carrying requests to the main thread
//   webkitgtk.window.cpp  the frameless window: size, centring, icon, close, drag
//   webkitgtk.webview.cpp the web view: data folder, autoplay, navigation kept on our scheme
//   webkitgtk.lockdown.cpp the browser's own features turned off (menu, reload, zoom, ...)
//   webkitgtk.scheme.cpp  the embedded page served from memory
//   webkitgtk.bridge.cpp  the page-side object, command calls and events
//   webkitgtk.trace.cpp   a record of the bridge's traffic, for tests that ask for one
//   webkitgtk.picker.cpp  the folder picker
//   webkitgtk.loader.cpp  opening WebKitGTK on demand, with webkitgtk.symbols.h and .stubs.cpp
// Every GTK and WebKit call happens on the main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "shell/page_server.h"
#include "shell/shell.h"
#include "shell/webkitgtk/webkitgtk.gobject.h"
#include "shell/webkitgtk/webkitgtk.main_thread.h"
#include "shell/webkitgtk/webkitgtk.trace.h"

namespace nyxol::shell::webkitgtk {

// The page-side script (webkitgtk.bridge.js), compiled in, told whether the view draws the blur
// of CSS backdrop filters.
std::string bridge_script(bool draws_backdrop_blur);
// Whether `view` draws the blur of CSS backdrop filters (webkitgtk.webview.cpp).
bool draws_backdrop_blur(WebKitWebView* view);

// Turns off every browser feature of a new web view and of its context (webkitgtk.lockdown.cpp).
void lock_down_web_view(WebKitWebView* view, WebKitWebContext* context);
// Zooms the page to `zoom` and holds it there from now on, as the lockdown held it at 1.
void hold_page_zoom(WebKitWebView* view, double zoom);

class WebKitGtkShell final : public Shell {
 public:
  explicit WebKitGtkShell(AppConfig config);
  ~WebKitGtkShell() override;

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
  // Runs `task` on the main thread: at once when called there, else from the event loop; never
  // once the loop has ended.
  void on_main_thread(std::function<void()> task);
  void end_loop(std::optional<int> exit_code);
  // The window requests themselves, on the main thread.
  void show_now();
  void focus_now();

  // webkitgtk.window.cpp
  GtkWindow* window() const { return GTK_WINDOW(window_); }
  void place_window(const WindowConfig& config);
  // Moves the web view from its off-screen staging window into the setup window.
  void move_view_to_window();
  void set_window_icon();
  static gboolean on_delete_event(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  void begin_move_drag();

  // webkitgtk.webview.cpp
  Result<WebKitWebView*> build_web_view(const WindowConfig& config);
  GRef<WebKitWebContext> build_web_context();
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                                 GError* error, gpointer self);
  // Our own document could not be shown: to the crash policy, a failure like a crash.
  void page_failed();
  // A page that stopped answering is watched; one that stays so is a failure like a crash.
  static void on_responsiveness_changed(WebKitWebView* view, GParamSpec* property, gpointer self);
  static gboolean on_hang_confirmed(gpointer self);
  void stop_hang_watch();
  void queue_last_events();

  // webkitgtk.scheme.cpp
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);

  // webkitgtk.bridge.cpp
  void install_bridge(WebKitUserContentManager* content, bool draws_backdrop_blur);
  static gboolean on_call(WebKitUserContentManager* content, JSCValue* message,
                          WebKitScriptMessageReply* reply, gpointer self);
  static void on_drag(WebKitUserContentManager* content, JSCValue* message, gpointer self);
  void deliver_event(const std::string& message);
  void flush_events();

  AppConfig config_;
  PageServer server_;
  CommandRouter router_;
  CloseHandler close_handler_;
  ContentCrashHandler crash_handler_;

  GtkWidget* window_ = nullptr;        // owned by GTK as a toplevel until destroyed
  WebKitWebView* web_view_ = nullptr;  // owned by the window it sits in
  GtkWidget* staging_ = nullptr;       // off-screen home of the view until the first show
  std::atomic<bool> window_exists_{false};
  // Set once the start-up hook has returned, with the window created or not.
  std::atomic<bool> started_up_{false};
  bool shown_or_hidden_ = false;  // by any request since the window was created

  std::string page_uri_;
  bool page_loaded_ = false;
  bool load_failed_ = false;  // the current load of the page failed
  guint hang_watch_ = 0;      // the timeout that confirms a hang, while the page does not answer
  std::vector<std::string> pending_events_;  // sent before the page was there
  // The last event of each channel, oldest first, for a page loaded again.
  std::vector<std::pair<std::string, std::string>> last_events_;

  BridgeTrace trace_ = BridgeTrace::from_environment();

  MainThreadTasks main_thread_tasks_;
  GMainLoop* loop_ = nullptr;
  std::optional<int> exit_code_;
};

}  // namespace nyxol::shell::webkitgtk
