// Whether the system web view can run here at all, asked before anything is shown.
#pragma once

namespace nyxol::app {

// Linux: a display opens and WebKitGTK starts a web view.
bool webkit_runtime_starts();

}  // namespace nyxol::app
