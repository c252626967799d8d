// For each name in webkitgtk.symbols.h, a function of that name in this executable that jumps to
// the address the loader found for it (one slot per name).
//
// A stub is one indirect jump and nothing else: the argument registers, the stack and the return
// address stay as the caller left them, so it forwards any signature (variadic ones too), and the
// library's function returns straight to the caller. Until the loader has run, every slot holds
// `called_before_loading`, which stops the process with a message rather than jumping to nothing.
//
// Stubs and slots are hidden: they belong to this executable alone. Were they exported, the
// libraries opened later would bind their own GTK calls to them.
#include "shell/webkitgtk/webkitgtk.stubs.h"

#include <cstdio>
#include <cstdlib>

#include "shell/webkitgtk/webkitgtk.symbols.h"

namespace {

[[noreturn]] void called_before_loading() {
  std::fputs("a GTK or WebKitGTK function was called before WebKitGTK was loaded\n", stderr);
  std::abort();
}

}  // namespace

#define NYXOL_STUB_SLOT(name)                                               \
  __attribute__((visibility("hidden"))) void* nyxol_webkitgtk_slot_##name = \
      reinterpret_cast<void*>(&called_before_loading);
extern "C" {
NYXOL_WEBKITGTK_SYMBOLS(NYXOL_STUB_SLOT)
}

// clang-format off
#if defined(__x86_64__)
// endbr64 keeps the stubs valid call targets where indirect-branch tracking is on.
#define NYXOL_STUB_JUMP(name) \
  "  endbr64\n"               \
  "  jmp *nyxol_webkitgtk_slot_" #name "(%rip)\n"
#elif defined(__aarch64__)
// x16 is the scratch register the ABI gives calls between modules (the PLT uses it too).
#define NYXOL_STUB_JUMP(name)                                \
  "  adrp x16, nyxol_webkitgtk_slot_" #name "\n"             \
  "  ldr x16, [x16, :lo12:nyxol_webkitgtk_slot_" #name "]\n" \
  "  br x16\n"
#else
#error "No forwarding stub for this architecture: write one in NYXOL_STUB_JUMP."
#endif

#define NYXOL_STUB(name)                                   \
  asm(".pushsection .text.nyxol_stub_" #name ",\"ax\"\n"   \
      ".globl " #name "\n"                                 \
      ".hidden " #name "\n"                                \
      ".type " #name ", %function\n"                       \
      ".p2align 4\n" #name ":\n" NYXOL_STUB_JUMP(name)     \
      ".size " #name ", . - " #name "\n"                   \
      ".popsection\n");
// clang-format on
NYXOL_WEBKITGTK_SYMBOLS(NYXOL_STUB)

namespace nyxol::shell::webkitgtk {

std::span<const Symbol> stub_addresses() {
#define NYXOL_STUB_ENTRY(name) Symbol{#name, &nyxol_webkitgtk_slot_##name},
  static const Symbol table[] = {NYXOL_WEBKITGTK_SYMBOLS(NYXOL_STUB_ENTRY)};
#undef NYXOL_STUB_ENTRY
  return table;
}

}  // namespace nyxol::shell::webkitgtk
