// The web view inside the setup window: the only part of the shell that speaks to the WebView2
// runtime's objects (webview2.webview.cpp), behind a small interface of its own.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/page_server.h"
#include "shell/shell.h"
#include "shell/webview2/webview2.loader.h"

namespace nyxol::shell::webview2 {

// The page's origin: an https origin of ours that only this shell ever answers. The ".invalid"
// name never resolves, so a request that slipped past the shell would reach no server.
inline constexpr std::wstring_view page_origin = L"https://setup.nyxol.invalid/";

struct WebViewSettings {
  std::wstring data_folder;
  std::wstring browser_arguments;
  Color background{};
  std::wstring start_url;
  double page_zoom = 1;  // below 1 when the window was shrunk into the work area
};

// What the web view tells its window. Called on the main thread.
class WebViewEvents {
 public:
  virtual ~WebViewEvents() = default;
  // A text the page posted (a command call or a drag request), from the document there is now.
  virtual void page_message(std::string text) = 0;
  // The runtime has created a document of our page: the bridge script has run in it before any
  // page script, and it hears messages from now on, while still loading.
  virtual void document_created() = 0;
  // The document is going away (a navigation starts, a renderer failed): messages wait for the
  // next one, and answers to its calls are dropped.
  virtual void page_unloaded() = 0;
  // The page is gone with a process of the runtime: its renderer ended, or its document could not
  // load; with `fresh_web_view`, the page can only come back in a web view built again (the whole
  // browser process ended, or the renderer hung for good: a navigation would go to the same stuck
  // process). Once per document of ours. Called from inside the runtime's own event.
  virtual void content_failed(bool fresh_web_view) = 0;
  // The document's bridge posted that it listens: messages posted from now on reach the page.
  virtual void page_listening() = 0;
  // One embedded file, for a request below the page origin.
  virtual PageResponse serve(std::string_view path) = 0;
};

class WebView {
 public:
  virtual ~WebView() = default;

  // Creates the runtime's environment and a web view in `parent`, loading the start page;
  // `created` hears whether that worked, at most once (never, when the runtime never answers).
  static std::unique_ptr<WebView> start(const RuntimeLibrary& runtime, HWND parent,
                                        WebViewSettings settings, WebViewEvents& events,
                                        std::function<void(Status)> created);

  // Sends one JSON text to the page as data.
  virtual void post_json(const std::string& json) = 0;
  // Loads the start page again, after its renderer failed.
  virtual void open_start_page() = 0;
  virtual void fit_to(HWND parent) = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void focus() = 0;
  virtual void parent_moved() = 0;
};

// The page-side object (webview2.bridge.js), compiled in; `native_drag` chooses between the
// runtime's own caption regions and drag requests posted to the host.
std::string bridge_script(bool native_drag);

// The text the page posts to start a window move.
inline constexpr std::string_view drag_request = "drag";
// The text the bridge posts once its listener is in place in a new document. A message posted to
// a document before then may be lost ("a navigation before the message reaches the page discards
// it", and the document's scripts run only after ContentLoading).
inline constexpr std::string_view listening_notice = "listening";

}  // namespace nyxol::shell::webview2
