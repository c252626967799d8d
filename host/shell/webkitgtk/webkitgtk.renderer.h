// Chooses how WebKitGTK paints, before the process first touches a web view (the choice is made
// once, at the first one).
#pragma once

#include <glib.h>

namespace nyxol::shell::webkitgtk {

// WebKit's DMA-BUF renderer paints nothing on many GPU stacks and without a GPU: the window works
// but stays blank (WebKit bug 261874). The older renderer works everywhere. A user's own setting
// of the variable is left alone.
inline void choose_webkit_renderer() { g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE); }

}  // namespace nyxol::shell::webkitgtk
