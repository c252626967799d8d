// The web view as a native installer window has it: none of the browser's own features. Every
// one is turned off here, on creation, as one table to read beside the Windows backend's.
//
// What WebKitGTK has no default for needs no row: it shows no status bubble, has no find bar,
// no autofill or password saving, no save or view-source command, and acts on no browser key or
// button (F5, Ctrl+R, Ctrl+P, Ctrl+F, Ctrl+S, Ctrl+U, F12, Ctrl+Shift+I, Ctrl+plus/minus/0,
// Ctrl+wheel, Alt+Left/Right, the mouse's side buttons: the whole-system tests press each of them,
// and they pass with this table empty too). Navigation away from the page and new windows are
// refused with the rest of the navigation rules (webkitgtk.webview.cpp).
#include <array>

#include "shell/webkitgtk/webkitgtk.shell.h"

namespace nyxol::shell::webkitgtk {

namespace {

// -- Settings of the web view --

struct SettingRow {
  const char* property;
  gboolean value;
};

constexpr std::array settings_rows{
    // No web inspector: no "Inspect Element", no Ctrl+Shift+I.
    SettingRow{"enable-developer-extras", FALSE},
    // No two-finger swipe back and forward.
    SettingRow{"enable-back-forward-navigation-gestures", FALSE},
};

// -- Signals answered by refusing --

// The right-click menu (Back, Reload, Save Image As, Inspect Element).
gboolean refuse_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                             gpointer) {
  return TRUE;
}

// window.print() would open the print dialog.
gboolean refuse_print(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

// The page asks for nothing: its sound is Web Audio, which needs no permission here (autoplay is
// a website policy, set where the view is built). Geolocation, notifications, media devices,
// pointer lock and the rest are denied without a prompt.
gboolean deny_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

// Reload and history moves would bring the page back to its start (the intro, a fresh form)
// whatever the user was doing; the setup reloads the page itself only after a crash, as a new
// load of its address.
gboolean refuse_reload_and_history(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: webkit_policy_decision_ignore(decision); return TRUE;
    default: return FALSE;  // the navigation rules decide
  }
}

// Pinch zoom and swipes on a touchpad: the layout has one fixed scale.
gboolean refuse_touchpad_gestures(GtkWidget*, GdkEvent* event, gpointer) {
  return event->type == GDK_TOUCHPAD_PINCH || event->type == GDK_TOUCHPAD_SWIPE;
}

// The zoom the window gave its page, kept on the view; 1 until the window says otherwise.
constexpr const char* held_zoom_key = "nyxol-held-zoom";

double held_zoom(WebKitWebView* view) {
  const auto* held = static_cast<const double*>(g_object_get_data(G_OBJECT(view), held_zoom_key));
  return held ? *held : 1.0;
}

// Whatever changes the zoom level (WebKitGTK itself zooms on no key and not on Ctrl with the
// wheel), it goes back to the one the window chose.
void hold_zoom_level(WebKitWebView* view, GParamSpec*, gpointer) {
  const double held = held_zoom(view);
  if (webkit_web_view_get_zoom_level(view) != held) webkit_web_view_set_zoom_level(view, held);
}

// "Save Image As" and any other download.
void cancel_download(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

struct SignalRow {
  const char* signal;
  GCallback handler;
};

// On the web view. The reload refusal is connected before the navigation rules, so that it is
// asked first.
const std::array view_signal_rows{
    SignalRow{"context-menu", G_CALLBACK(refuse_context_menu)},
    SignalRow{"print", G_CALLBACK(refuse_print)},
    SignalRow{"permission-request", G_CALLBACK(deny_permission)},
    SignalRow{"decide-policy", G_CALLBACK(refuse_reload_and_history)},
    SignalRow{"event", G_CALLBACK(refuse_touchpad_gestures)},
    SignalRow{"notify::zoom-level", G_CALLBACK(hold_zoom_level)},
};

// On the web context the view is built with.
const std::array context_signal_rows{
    SignalRow{"download-started", G_CALLBACK(cancel_download)},
};

}  // namespace

void lock_down_web_view(WebKitWebView* view, WebKitWebContext* context) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  for (const SettingRow& row : settings_rows) {
    g_object_set(settings, row.property, row.value, nullptr);
  }
  for (const SignalRow& row : view_signal_rows) {
    g_signal_connect(view, row.signal, row.handler, nullptr);
  }
  for (const SignalRow& row : context_signal_rows) {
    g_signal_connect(context, row.signal, row.handler, nullptr);
  }
  webkit_web_view_set_zoom_level(view, 1.0);
}

void hold_page_zoom(WebKitWebView* view, double zoom) {
  g_object_set_data_full(G_OBJECT(view), held_zoom_key, g_memdup2(&zoom, sizeof zoom), g_free);
  webkit_web_view_set_zoom_level(view, zoom);
}

}  // namespace nyxol::shell::webkitgtk
