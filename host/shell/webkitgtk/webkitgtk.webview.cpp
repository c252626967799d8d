#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "shell/content_policy.h"
#include "shell/hung_renderer.h"
#include "shell/webkitgtk/webkitgtk.shell.h"

namespace nyxol::shell::webkitgtk {

namespace {

bool is_our_page(const char* uri) {
  return uri && std::string_view(uri).starts_with(page_origin());
}

// A load that another load of ours replaced (a reload while loading) has not failed. The error
// domain's name, not WEBKIT_NETWORK_ERROR, whose quark function the setup does not load.
constexpr int network_error_cancelled = 302;  // WEBKIT_NETWORK_ERROR_CANCELLED
bool replaced(const GError* error) {
  return error && error->domain == g_quark_from_static_string("WebKitNetworkError") &&
         error->code == network_error_cancelled;
}

// The status our scheme answered the document with; 0 when there is none to read.
unsigned document_status(WebKitWebView* view) {
  WebKitWebResource* document = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response = document ? webkit_web_resource_get_response(document) : nullptr;
  return response ? webkit_uri_response_get_status_code(response) : 0;
}

}  // namespace

// WebKitGTK draws backdrop filters only in accelerated compositing mode. Without it the property
// still counts as supported (CSS.supports answers true), yet nothing behind a panel is blurred,
// so the page cannot find out for itself. Compositing goes with hardware acceleration, and the
// settings report the policy actually in force: "never" where acceleration cannot be used. With
// this shell that is the usual case, GPU or not: the renderer it chooses (webkitgtk.renderer.h)
// leaves WebKit 2.44 and later no accelerated backing store at all. A user's own choice of the
// DMA-BUF renderer brings compositing, and the blur, back.
bool draws_backdrop_blur(WebKitWebView* view) {
  return webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view)) !=
         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

GRef<WebKitWebContext> WebKitGtkShell::build_web_context() {
  // With no safe folder for its data, the web view keeps it in memory only.
  GRef<WebKitWebsiteDataManager> data;
  const std::optional<std::string> folder =
      config_.webview_data_folder ? config_.webview_data_folder() : std::nullopt;
  if (folder) {
    const std::string& base = *folder;
    const std::string cache = base + "/cache";
    data = GRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", base.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  } else {
    data = GRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  }
  auto context =
      GRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(data.get()));

  const std::string scheme(page_scheme);
  webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), on_scheme_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  // Without this, recent WebKit versions do not hand top-level loads of a custom scheme to it.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return context;
}

Result<WebKitWebView*> WebKitGtkShell::build_web_view(const WindowConfig& config) {
  GRef<WebKitWebContext> context = build_web_context();
  auto content = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // The intro's sound starts without a user gesture (the default allows only muted media).
  auto policies = GRef<WebKitWebsitePolicies>::adopt(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,                   //
                                            "web-context", context.get(),           //
                                            "user-content-manager", content.get(),  //
                                            "website-policies", policies.get(),     //
                                            nullptr));
  if (!view) return Error{"the web view could not be created"};
  // Before the page loads: its script runs at the start of every document.
  install_bridge(content.get(), draws_backdrop_blur(view));
  trace_.install(content.get());

  const GdkRGBA background{config.background.red / 255.0, config.background.green / 255.0,
                           config.background.blue / 255.0, config.background.alpha / 255.0};
  webkit_web_view_set_background_color(view, &background);
  // First, so that its refusals are asked before the navigation rules below.
  lock_down_web_view(view, context.get());
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness_changed),
                   this);

  page_uri_ = page_origin() + config.page;
  webkit_web_view_load_uri(view, page_uri_.c_str());
  return view;
}

gboolean WebKitGtkShell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(navigation);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (is_our_page(uri)) return FALSE;  // WebKit's default: load it
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // There is only ever one window.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default: return FALSE;
  }
}

GtkWidget* WebKitGtkShell::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // no new web views
}

void WebKitGtkShell::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* shell = static_cast<WebKitGtkShell*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    shell->page_loaded_ = false;
    shell->load_failed_ = false;
    shell->queue_last_events();
  }
  if (event == WEBKIT_LOAD_FINISHED && !shell->load_failed_) {
    // A file of ours that is not there is answered 404, which WebKit shows as a page.
    if (document_status(view) >= 400) {
      shell->page_failed();
      return;
    }
    shell->page_loaded_ = true;
    shell->flush_events();
  }
}

gboolean WebKitGtkShell::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                        gpointer self) {
  if (!is_our_page(uri) || replaced(error)) return FALSE;
  static_cast<WebKitGtkShell*>(self)->page_failed();
  return TRUE;  // no error page of WebKit's: the crash policy decides what is shown
}

void WebKitGtkShell::page_failed() {
  page_loaded_ = false;
  load_failed_ = true;
  // From the loop: what follows loads the page again or closes the window, neither of which
  // belongs inside WebKit's own signal.
  on_main_thread([this] {
    if (crash_handler_ && window_) crash_handler_();
  });
}

void WebKitGtkShell::on_web_process_terminated(WebKitWebView*,
                                               WebKitWebProcessTerminationReason reason,
                                               gpointer self) {
  // Ended by us (a confirmed hang): the hang's own handling has reported the failure once.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* shell = static_cast<WebKitGtkShell*>(self);
  shell->page_loaded_ = false;
  if (shell->crash_handler_) shell->crash_handler_();
}

// WebKit finds its web process unresponsive when input waits unanswered for a few seconds, and
// says so again when it answers. As on the other shell (hung_renderer.h), a busy machine is no
// failure: only a page that stays unresponsive for the whole confirmation time counts as hung. Its
// process is then ended (which WebKit reports as ended by us, no crash) and the page counts as
// failed, for the crash policy to answer.
void WebKitGtkShell::on_responsiveness_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* shell = static_cast<WebKitGtkShell*>(self);
  if (webkit_web_view_get_is_web_process_responsive(view)) {
    shell->stop_hang_watch();
    return;
  }
  if (shell->hang_watch_ != 0) return;
  constexpr auto confirm_after =
      std::chrono::duration_cast<std::chrono::seconds>(HungRendererWatch::unresponsive_for);
  shell->hang_watch_ =
      g_timeout_add_seconds(static_cast<guint>(confirm_after.count()), on_hang_confirmed, shell);
}

gboolean WebKitGtkShell::on_hang_confirmed(gpointer self) {
  auto* shell = static_cast<WebKitGtkShell*>(self);
  shell->hang_watch_ = 0;
  if (shell->web_view_ && !webkit_web_view_get_is_web_process_responsive(shell->web_view_)) {
    webkit_web_view_terminate_web_process(shell->web_view_);
    shell->page_failed();
  }
  return G_SOURCE_REMOVE;
}

void WebKitGtkShell::stop_hang_watch() {
  if (hang_watch_ != 0) g_source_remove(std::exchange(hang_watch_, 0));
}

void WebKitGtkShell::queue_last_events() {
  // Whatever loads the page again, the new page finds each channel's last event, so that it
  // comes back to a run where the run is. Events still waiting for the page go first; the last
  // of each channel joins them unless it is already among them.
  for (const auto& [channel, message] : last_events_) {
    if (std::find(pending_events_.begin(), pending_events_.end(), message) ==
        pending_events_.end()) {
      pending_events_.push_back(message);
    }
  }
}

void WebKitGtkShell::reload_page() {
  if (web_view_) webkit_web_view_load_uri(web_view_, page_uri_.c_str());
}

}  // namespace nyxol::shell::webkitgtk
