#include "shell/webkitgtk/webkitgtk.loader.h"

#include <dlfcn.h>

#include <string>
#include <vector>

#include "shell/webkitgtk/webkitgtk.stubs.h"

namespace nyxol::shell::webkitgtk {
namespace {

std::string loader_error() {
  const char* text = dlerror();
  return text ? text : "no reason given";
}

}  // namespace

Status load_symbols(const char* library, std::span<const Symbol> symbols) {
  // Global, as if linked: modules GTK loads later (input methods, image loaders) find the same
  // libraries.
  void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
  if (!handle) return Error{"cannot load " + std::string(library) + ": " + loader_error()};
  std::vector<void*> found;
  found.reserve(symbols.size());
  for (const Symbol& symbol : symbols) {
    dlerror();
    void* address = dlsym(handle, symbol.name);
    // The library stays open even then: GTK and WebKit do not survive being closed and opened
    // again in one process (the second opening crashes; GObject keeps their types).
    if (!address) {
      return Error{"cannot find " + std::string(symbol.name) + " in " + library + ": " +
                   loader_error()};
    }
    found.push_back(address);
  }
  for (std::size_t i = 0; i < symbols.size(); ++i) *symbols[i].address = found[i];
  return success();
}

const Status& load_webkitgtk() {
  static const Status outcome = load_symbols(kWebKitLibrary, stub_addresses());
  return outcome;
}

}  // namespace nyxol::shell::webkitgtk
