// Opening WebKitGTK on demand: the real library through the setup's own list and stubs, and the
// refusals a machine without it (or with another version of it) meets.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/webkitgtk/webkitgtk.loader.h"

namespace nyxol::shell::webkitgtk {
namespace {

TEST(WebKitGtkLoader, RefusesWholeWhenTheLibraryOrOneOfItsFunctionsIsMissing) {
  const struct {
    const char* library;
    std::vector<const char*> names;
    std::vector<std::string> in_error;
  } cases[] = {
      {"libnyxol-absent.so.0",
       {"gtk_init_check"},
       {"cannot load libnyxol-absent.so.0: ", "cannot open shared object file"}},
      {kWebKitLibrary,
       {"webkit_web_view_new", "gtk_no_such_function"},
       {"cannot find gtk_no_such_function in libwebkit2gtk-4.1.so.0: ", "undefined symbol"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    int sentinel = 0;
    void* const untouched = &sentinel;
    std::vector<void*> addresses(c.names.size(), untouched);
    std::vector<Symbol> symbols;
    for (std::size_t i = 0; i < c.names.size(); ++i) symbols.push_back({c.names[i], &addresses[i]});

    const Status loaded = load_symbols(c.library, symbols);
    ASSERT_FALSE(loaded);
    for (const std::string& part : c.in_error) {
      EXPECT_NE(loaded.error().message.find(part), std::string::npos) << loaded.error().message;
    }
    // All or nothing: a function found before the missing one is not filled in either.
    for (void* address : addresses) EXPECT_EQ(address, untouched);
  }
}

TEST(WebKitGtkLoader, TheSetupsListLoadsAndItsStubsReachTheLibrary) {
  const Status& loaded = load_webkitgtk();
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_TRUE(&load_webkitgtk() == &loaded) << "loaded once";
  // Through the stub, with its arguments and result: without a display GTK says no.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(gtk_init_check(nullptr, nullptr));
}

// A fresh process, where the loader has not run: the stub stops it with a message of its own.
TEST(WebKitGtkLoaderDeathTest, ACallBeforeLoadingEndsTheProcessWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(gtk_init_check(nullptr, nullptr), "called before WebKitGTK was loaded");
}

}  // namespace
}  // namespace nyxol::shell::webkitgtk
