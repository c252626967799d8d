/*
 * Loads libX11 at run time into one shared Xlib with its own display connection, then uses the
 * window manager's properties to find a process's viewable top-level windows and to ask for their
 * activation. Both entry points hold xlib_mutex around every call on that shared connection, and
 * both do nothing when the library, any symbol or the display is missing.
 */
#include "platform/posix/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace nyxol::posix {

namespace {

// The few libX11 entry points used here, from the system's library, once.
struct Xlib {
  decltype(&XOpenDisplay) open_display = nullptr;
  decltype(&XInternAtom) intern_atom = nullptr;
  decltype(&XGetWindowProperty) get_property = nullptr;
  decltype(&XGetWindowAttributes) get_attributes = nullptr;
  decltype(&XSendEvent) send_event = nullptr;
  decltype(&XRaiseWindow) raise_window = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XFree) free = nullptr;
  Display* display = nullptr;

  // Construction runs once, from the static in xlib(). If any symbol is missing, display stays
  // null, which both entry points treat as having no X.
  Xlib() {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    const auto load = [library](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      return function != nullptr;
    };
    // The && chain stops at the first missing symbol.
    const bool all = load(open_display, "XOpenDisplay") && load(intern_atom, "XInternAtom") &&
                     load(get_property, "XGetWindowProperty") &&
                     load(get_attributes, "XGetWindowAttributes") &&
                     load(send_event, "XSendEvent") && load(raise_window, "XRaiseWindow") &&
                     load(flush, "XFlush") && load(free, "XFree");
    // The setup's own connection, apart from the toolkit's: opened once, kept for the process.
    if (all) display = open_display(nullptr);
  }
};

// Serialises all use of the single shared Display across threads.
std::mutex xlib_mutex;

Xlib& xlib() {
  static Xlib loaded;
  return loaded;
}

// A property of 32-bit items (X hands them back as longs).
std::vector<unsigned long> long_property(Xlib& x, Window window, const char* name, Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom property = x.intern_atom(x.display, name, False);
  std::vector<unsigned long> items;
  // The length is counted in 32-bit items, so up to 65536 are requested. A reply of another
  // format, or a failed read, gives an empty list, and any remaining items are ignored.
  if (x.get_property(x.display, window, property, 0, 1 << 16, False, type, &actual_type, &format,
                     &count, &remaining, &data) == Success &&
      data && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  // The reply buffer belongs to Xlib and is released through XFree even when the format check
  // fails.
  if (data) x.free(data);
  return items;
}

}  // namespace

std::vector<unsigned long> x11_windows_of(pid_t pid) {
  std::lock_guard lock(xlib_mutex);
  Xlib& x = xlib();
  if (!x.display) return {};
  std::vector<unsigned long> found;
  const Window root = DefaultRootWindow(x.display);
  // Only windows the window manager lists as clients are considered.
  for (const unsigned long window : long_property(x, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    const auto owner = long_property(x, window, "_NET_WM_PID", XA_CARDINAL);
    // A window without _NET_WM_PID, or with another process's id, is skipped.
    if (owner.empty() || static_cast<pid_t>(owner.front()) != pid) continue;
    XWindowAttributes attributes{};
    // A nonzero return means the attributes were filled; unmapped or hidden windows are left out.
    if (x.get_attributes(x.display, window, &attributes) && attributes.map_state == IsViewable) {
      found.push_back(window);
    }
  }
  return found;
}

void x11_activate(const std::vector<unsigned long>& windows) {
  std::lock_guard lock(xlib_mutex);
  Xlib& x = xlib();
  if (!x.display) return;
  const Window root = DefaultRootWindow(x.display);
  for (const unsigned long window : windows) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.intern_atom(x.display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // asked on the user's behalf, as a task bar would
    event.xclient.data.l[1] = CurrentTime;
    // The message goes to the root window, where the window manager listens for these requests;
    // XRaiseWindow then also asks to stack the window directly.
    x.send_event(x.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x.raise_window(x.display, window);
  }
  // Flushes the queued requests to the server now, since nothing else reads from this connection.
  x.flush(x.display);
}

}  // namespace nyxol::posix
