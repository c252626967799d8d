#include "app/webview_probe.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/webkitgtk/webkitgtk.renderer.h"

namespace nyxol::app {

void choose_webkit_renderer(posix::PosixPlatform& platform) {
  if (shell::webkitgtk::choose_webkit_renderer()) {
    platform.withhold_from_children(shell::webkitgtk::renderer_variable);
  }
}

bool webkit_runtime_starts() {
  // gtk_init_check opens the display; it is safe to call again when the window is built.
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // An ephemeral context: the probe leaves no web view data in the user's folders.
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  GtkWidget* view = webkit_web_view_new_with_context(context);
  g_object_unref(context);
  if (!view) return false;
  g_object_ref_sink(view);
  gtk_widget_destroy(view);
  g_object_unref(view);
  return true;
}

}  // namespace nyxol::app
