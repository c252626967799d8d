// Chooses how WebKitGTK paints, before the process first touches a web view (the choice is made
// once, at the first one).
#pragma once

#include <glib.h>

namespace nyxol::shell::webkitgtk {

inline constexpr const char* renderer_variable = "WEBKIT_DISABLE_DMABUF_RENDERER";

// WebKit's DMA-BUF renderer paints nothing on many GPU stacks and without a GPU: the window works
// but stays blank (WebKit bug 261874). The older renderer works everywhere. A user's own setting
// of the variable is left alone. True when the variable was set here: then it is the setup's own
// setting, which the programs it starts must not inherit.
inline bool choose_webkit_renderer() {
  if (g_getenv(renderer_variable)) return false;
  g_setenv(renderer_variable, "1", TRUE);
  return true;
}

}  // namespace nyxol::shell::webkitgtk
