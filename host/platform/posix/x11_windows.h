// The top-level windows of a process on the X display, as the window manager lists them
// (_NET_CLIENT_LIST, each with its _NET_WM_PID). libX11 is loaded when first asked for: without
// it, or without a display, a process simply has no windows to tell of.
#pragma once

#include <sys/types.h>

#include <vector>

namespace nyxol::posix {

// The viewable top-level windows of `pid`.
std::vector<unsigned long> x11_windows_of(pid_t pid);

// Asks the window manager to activate each window, which raises it above the others.
void x11_activate(const std::vector<unsigned long>& windows);

}  // namespace nyxol::posix
