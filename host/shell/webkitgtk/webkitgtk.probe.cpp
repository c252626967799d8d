#include <gtk/gtk.h>

#include "shell/shell.h"
#include "shell/webkitgtk/webkitgtk.loader.h"
#include "shell/webkitgtk/webkitgtk.renderer.h"

namespace nyxol::shell {

std::vector<std::string> choose_webview_environment() {
  if (webkitgtk::choose_webkit_renderer()) return {webkitgtk::renderer_variable};
  return {};
}

bool webview_runtime_starts() {
  // WebKitGTK is opened here, not linked: a silent install or a handover never gets this far,
  // and so never loads it.
  if (!webkitgtk::load_webkitgtk()) return false;
  // gtk_init_check opens the display; it is safe to call again when the window is built.
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // A web view made here only to be thrown away would start WebKit's network process and session
  // bus connection twice, a quarter of a second before the real one; when the real view cannot be
  // built, window mode reports it and the setup hands over all the same.
  return true;
}

std::string webview_runtime_failure() {
  const Status& loaded = webkitgtk::load_webkitgtk();
  return loaded ? "no display could be opened" : loaded.error().message;
}

}  // namespace nyxol::shell
