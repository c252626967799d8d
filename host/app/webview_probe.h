// The system web view before anything is shown: whether it can run here at all, and its settings
// that go through the environment.
#pragma once

#include "platform/posix/posix_platform.h"

namespace nyxol::app {

// Linux: a display opens and WebKitGTK starts a web view.
bool webkit_runtime_starts();

// Chooses WebKit's renderer before the first web view, which fixes it. The choice is the setup's
// own: the programs it starts (the payload installer, the launcher) do not inherit it.
void choose_webkit_renderer(posix::PosixPlatform& platform);

}  // namespace nyxol::app
