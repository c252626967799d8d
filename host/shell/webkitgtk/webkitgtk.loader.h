// Opening WebKitGTK when a window is about to be built, and resolving the functions the setup
// calls (why: webkitgtk.symbols.h).
#pragma once

#include <span>

#include "base/result.h"

namespace nyxol::shell::webkitgtk {

// WebKitGTK's library; GTK, GDK and JavaScriptCore come with it as its dependencies.
inline constexpr const char* kWebKitLibrary = "libwebkit2gtk-4.1.so.0";

// A function to look up, and where its address goes.
struct Symbol {
  const char* name;
  void** address;
};

// Opens `library` and looks every symbol up in it and the libraries it brings. All or nothing:
// on failure no address is written, and the Error says which step failed, in the dynamic loader's
// words. The library is never closed (see the definition).
Status load_symbols(const char* library, std::span<const Symbol> symbols);

// Opens WebKitGTK and fills the forwarding stubs' addresses. Once per process: later calls return
// the first outcome. Any thread; nothing of GTK or WebKit may be called before it succeeded.
const Status& load_webkitgtk();

}  // namespace nyxol::shell::webkitgtk
