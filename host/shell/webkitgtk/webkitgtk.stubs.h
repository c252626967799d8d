// The forwarding stubs of the functions in webkitgtk.symbols.h, and where their addresses go.
#pragma once

#include <span>

#include "shell/webkitgtk/webkitgtk.loader.h"

namespace nyxol::shell::webkitgtk {

// One entry per stub: its name, and the address it jumps to once the loader has filled it.
std::span<const Symbol> stub_addresses();

}  // namespace nyxol::shell::webkitgtk
