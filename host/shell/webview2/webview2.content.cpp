#include <algorithm>
#include <memory>
#include <optional>

#include "base/wide_text.h"
#include "shell/webview2/webview2.shell.h"

namespace nyxol::shell::webview2 {

namespace {

// The one pair of arguments the web view gets, whatever the environment held. Native occlusion
// is off: the window is shown cloaked while the page paints, and how the browser's occlusion
// detection treats a cloaked host is not documented (blank windows are reported after a host was
// hidden while loading). The setup has one window, and the shell tells the web view itself when it
// cannot be seen (minimized, hidden).
constexpr wchar_t browser_arguments[] =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection,CalculateNativeWinOcclusion "
    L"--autoplay-policy=no-user-gesture-required";

}  // namespace

Status WebView2Shell::create_window(const WindowConfig& config) {
  if (window_) return Error{"the setup window exists already"};
  // The runtime would otherwise keep its data beside the executable, in a download folder.
  const std::optional<std::string> data_folder =
      config_.webview_data_folder ? config_.webview_data_folder() : std::nullopt;
  if (!data_folder) return Error{"the web view has no data folder"};
  if (Status made = create_native_window(config); !made) return made;
  show_cloaked();

  web_view_settings_ = WebViewSettings{
      .data_folder = win32::to_wide(*data_folder),
      .browser_arguments = browser_arguments,
      .background = config.background,
      .start_url = std::wstring(page_origin) + win32::to_wide(config.page),
      .page_zoom = page_zoom_,
  };
  // The outcome outlives this call: a completion the runtime sends after the setup ended
  // meanwhile (an update run ending during a slow cold start) finds it, not a freed frame.
  auto outcome = std::make_shared<std::optional<Status>>();
  start_web_view([outcome](Status made) { *outcome = std::move(made); });
  // The window is of no use without its web view, so creation waits for it (or its deadline);
  // messages meanwhile (a run's events, a page's calls) are served as usual.
  if (!pump_until([&outcome] { return outcome->has_value(); })) {
    abandon_web_view();
    return Error{"the setup ended while its window was being made"};
  }
  if (!**outcome) {
    web_view_.reset();
    if (window_) DestroyWindow(window_);
    return **outcome;
  }
  window_exists_ = true;
  return success();
}

void WebView2Shell::start_web_view(std::function<void(Status)> settled) {
  web_view_.reset();
  web_view_lost_ = false;
  web_view_visible_ = true;  // as the web view makes its controller
  web_view_settled_ = std::move(settled);
  const std::uint64_t attempt = ++web_view_attempt_;
  SetTimer(task_window_, web_view_deadline_timer,
           static_cast<UINT>(std::chrono::milliseconds(web_view_deadline).count()), nullptr);
  // The runtime may answer before start() returns, or after the deadline: only the answer to the
  // latest attempt counts, and only while nothing else has settled it.
  web_view_ =
      WebView::start(runtime_, window_, web_view_settings_, *this, [this, attempt](Status outcome) {
        if (attempt == web_view_attempt_) settle_web_view(std::move(outcome));
      });
  // Answered already: the visibility is brought up to date here, now that the web view is ours.
  if (!web_view_settled_) sync_web_view_visibility();
}

void WebView2Shell::abandon_web_view() {
  // Nothing that is still to come from the runtime reaches this attempt: the timer stops, the
  // attempt is out of date, and the web view's handlers find nobody to call.
  KillTimer(task_window_, web_view_deadline_timer);
  web_view_settled_ = nullptr;
  ++web_view_attempt_;
  web_view_.reset();
}

void WebView2Shell::settle_web_view(Status outcome) {
  if (!web_view_settled_) return;
  KillTimer(task_window_, web_view_deadline_timer);
  auto settled = std::exchange(web_view_settled_, nullptr);
  if (outcome) sync_web_view_visibility();
  settled(std::move(outcome));
}

void WebView2Shell::content_failed(bool fresh_web_view) {
  page_unloaded();
  if (fresh_web_view) web_view_lost_ = true;
  // What follows may close this web view or make a new one: decided from the loop, not inside the
  // runtime's event that reported the failure.
  on_main_thread([this] {
    if (crash_handler_ && window_) crash_handler_();
  });
}

void WebView2Shell::reload_page() {
  if (!window_) return;
  // Events still waiting for the page go first; the last of each channel joins them unless it
  // is already among them.
  for (const auto& [channel, message] : last_events_) {
    if (std::ranges::find(pending_messages_, message) == pending_messages_.end()) {
      pending_messages_.push_back(message);
    }
  }
  if (web_view_lost_ || !web_view_) {
    remake_web_view();
  } else {
    web_view_->open_start_page();
  }
}

void WebView2Shell::remake_web_view() {
  start_web_view([this](Status outcome) {
    if (outcome) return;  // the page loads, and the events wait for it
    // No web view came back: to the crash policy that is the next failure.
    on_main_thread([this] {
      web_view_.reset();
      web_view_lost_ = true;
      if (crash_handler_ && window_) crash_handler_();
    });
  });
}

}  // namespace nyxol::shell::webview2
