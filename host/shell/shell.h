// The web-view window shell: what the setup needs of a window that shows its embedded page.
//
// One window, one web view, one page served from memory under the shell's own scheme. The page
// reaches the host only through named commands (routed to the command table) and hears from it
// only through events. Everything marked "any thread" may be called from worker threads: the shell
// carries it to its event loop. One backend per system web view (webkitgtk/ on Linux).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/page/embedded_page.h"
#include "base/json.h"
#include "base/result.h"

namespace nyxol::shell {

struct Color {
  std::uint8_t red, green, blue, alpha;
};

// Given once, before anything is built.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-domain application id
  // The default window icon: 16 by 16 pixels, 8-bit RGBA, rows top to bottom.
  std::span<const std::uint8_t> window_icon_rgba;
  std::span<const assets::EmbeddedFile> page_files;
  // Makes the folder where the web view keeps its data and answers it; empty keeps nothing on
  // disk. Called when the web view is built, so that a setup that hands over never makes it.
  std::function<std::optional<std::string>()> webview_data_folder;
};

// The one window. Sizes are logical pixels (96 per inch).
struct WindowConfig {
  std::string label;
  std::string title;
  std::string page;  // below the page root, fragment allowed: "setup.html#/update"
  double width = 0;
  double height = 0;
  Color background{};
};

// The primary monitor's work area in physical pixels, and its scale (dots per inch / 96).
struct MonitorInfo {
  double work_width = 0;
  double work_height = 0;
  double scale = 1;
};

// The answer to one command call: a JSON value, or a rejection text.
struct Reply {
  bool ok = true;
  std::string text;  // JSON when ok, plain text when not

  static Reply value(std::string json) { return {true, std::move(json)}; }
  static Reply rejection(std::string text) { return {false, std::move(text)}; }
};
using Responder = std::function<void(Reply)>;

// Runs one command; `respond` must be called exactly once, on any thread, now or later.
using CommandRouter =
    std::function<void(std::string_view command, const json::Value& args, Responder respond)>;

// Asked on a close request of the window (Alt+F4, taskbar, system menu): true lets it close
// now, false keeps it (the handler decides what happens instead).
using CloseHandler = std::function<bool()>;

using FolderCallback = std::function<void(std::optional<std::string>)>;

// Told on the main thread that the web view's content process has ended unexpectedly: the page
// is gone, and the window shows nothing until it is loaded again.
using ContentCrashHandler = std::function<void()>;

#ifndef _WIN32
// Before the setup decides between its window and a direct handover (Linux backend; on Windows
// the platform reads the runtime's registration instead).
// Whether the system web view can run here at all.
bool webview_runtime_starts();
// Why webview_runtime_starts() said no, in the dynamic loader's words where WebKitGTK could not
// be loaded. Only meaningful after it has.
std::string webview_runtime_failure();
// Chooses the web view's settings that go through the environment, before the first web view
// fixes them. Answers the variables set here: they are the setup's own, and the programs it
// starts (the payload installer, the launcher) must not inherit them.
std::vector<std::string> choose_webview_environment();
#endif

class Shell {
 public:
  // Opens the display and starts the toolkit and the web view; empty when that is impossible
  // (no display, no web view), in which case nothing has been shown.
  static std::unique_ptr<Shell> create(AppConfig config);

  virtual ~Shell() = default;

  // -- Wiring, on the main thread before run() --
  virtual void set_command_router(CommandRouter router) = 0;
  virtual void set_close_handler(CloseHandler handler) = 0;
  // Backends whose web view reports the end of its content process call this handler; one that
  // cannot tell never does.
  virtual void set_content_crash_handler(ContentCrashHandler handler) { (void)handler; }

  // -- From the start-up hook, on the main thread --
  // Empty when there is no monitor to ask.
  virtual std::optional<MonitorInfo> primary_monitor() const = 0;
  // Creates the window hidden, centred on the primary monitor, and starts loading its page.
  virtual Status create_window(const WindowConfig& config) = 0;

  // -- Window requests, any thread; a missing window is no error --
  virtual void show_window() = 0;
  virtual void focus_window() = 0;
  // Shows and focuses the window only when nothing has shown or hidden it yet: a late first show
  // must never bring back a window that was hidden on purpose.
  virtual void show_window_first_time() = 0;
  virtual void minimize_window() = 0;
  virtual void hide_window() = 0;
  // Created and not yet closed. Asked from another thread before the start-up hook has returned,
  // it answers once the hook has (the window is then created, or its creation has failed).
  virtual bool window_exists() const = 0;
  // Main thread, after a content crash: loads the window's page again. The last event sent on
  // each channel is delivered to it again, so a page reloaded during a run finds the run.
  virtual void reload_page() {}

  // -- Any thread --
  // Sends {event, payload} to every listener of the page. Events sent before the page is there
  // are kept and delivered once it is; those of a channel the page has never listened to are kept
  // for its first listener.
  virtual void emit(std::string_view channel, std::string payload_json) = 0;
  // Ends the event loop; run() returns `exit_code`.
  virtual void quit(int exit_code) = 0;
  // Opens the system's folder picker without blocking anything; `done` gets the chosen folder
  // or nothing, on the main thread.
  virtual void pick_folder(std::optional<std::string> start_folder, FolderCallback done) = 0;

  // Runs the event loop on the calling thread until quit() or the window closes (exit code 0).
  // `on_ready` runs once, inside the loop; when it fails, the loop ends and run() answers empty.
  virtual std::optional<int> run(std::function<Status()> on_ready) = 0;
};

}  // namespace nyxol::shell
