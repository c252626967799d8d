// The Windows executable's handler for an exception nothing caught. The C++ runtime's own handler
// prints the exception's demangled type name to stderr before it aborts; a GUI program has no
// stderr, so that message goes nowhere, yet it links the runtime's whole demangler (45 KiB of the
// download). Defining the handler here keeps the runtime's out of the link: the end is the same,
// abort() (exit code 3).
#include <cstdlib>

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
