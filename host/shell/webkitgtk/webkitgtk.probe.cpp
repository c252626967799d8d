#include <gtk/gtk.h>

#include "shell/shell.h"
#include "shell/webkitgtk/webkitgtk.renderer.h"

namespace nyxol::shell {

std::vector<std::string> choose_webview_environment() {
  if (webkitgtk::choose_webkit_renderer()) return {webkitgtk::renderer_variable};
  return {};
}

bool webview_runtime_starts() {
  // gtk_init_check opens the display; it is safe to call again when the window is built.
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // WebKitGTK itself is linked: were it missing, the process would not have started. A web view
  // made here only to be thrown away would start WebKit's network process and session bus
  // connection twice, a quarter of a second before the real one; when the real view cannot be
  // built, window mode reports it and the setup hands over all the same.
  return true;
}

}  // namespace nyxol::shell
