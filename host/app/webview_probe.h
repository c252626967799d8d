// The system web view before anything is shown: whether it can run here at all, and its settings
// that go through the environment.
#pragma once

#include <string>

#include "platform/posix/posix_platform.h"

namespace nyxol::app {

// Linux: WebKitGTK and the libraries it brings load, and a display opens.
bool webkit_runtime_starts();

// Why webkit_runtime_starts() said no, in the dynamic loader's words where it could not load
// WebKitGTK. Only meaningful after it has.
std::string webkit_runtime_failure();

// Chooses WebKit's renderer before the first web view, which fixes it. The choice is the setup's
// own: the programs it starts (the payload installer, the launcher) do not inherit it.
void choose_webkit_renderer(posix::PosixPlatform& platform);

}  // namespace nyxol::app
