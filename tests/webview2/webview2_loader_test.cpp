// Finding the installed runtime: the registry keys the runtime's installer writes, the version in
// the folder's name, and the library in it.
#include <gtest/gtest.h>

#include <objbase.h>

#include <optional>
#include <thread>

#include "runtime_registration.h"
#include "shell/webview2/webview2.loader.h"

namespace nyxol::webview2_test {
namespace {

using shell::webview2::enter_single_threaded_apartment;
using shell::webview2::find_installed_runtime;
using shell::webview2::InstalledRuntime;
using shell::webview2::parse_runtime_version;
using shell::webview2::RuntimeLibrary;
using shell::webview2::RuntimeVersion;

TEST(RuntimeVersionTest, ReadsFourNumbersAndNothingElse) {
  EXPECT_EQ(parse_runtime_version("120.0.2210.91"), (RuntimeVersion{{120, 0, 2210, 91}}));
  for (const char* bad : {"", "120", "120.0.2210", "120.0.2210.91.1", "120.0.2210.x",
                          "120..2210.91", "120.0.2210.91 ", "-1.0.0.0"}) {
    EXPECT_FALSE(parse_runtime_version(bad)) << bad;
  }
  EXPECT_LT(*parse_runtime_version("88.0.705.50"), shell::webview2::minimum_runtime_version);
  EXPECT_LT(*parse_runtime_version("89.0.774.44"), shell::webview2::minimum_runtime_version);
  EXPECT_LT(*parse_runtime_version("94.0.992.30"), shell::webview2::minimum_runtime_version);
  EXPECT_GE(*parse_runtime_version("94.0.992.31"), shell::webview2::minimum_runtime_version);
}

class RuntimeLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { forget_runtimes(); }
  void TearDown() override { forget_runtimes(); }
};

TEST_F(RuntimeLookupTest, FindsTheFirstUsableRuntimeByChannel) {
  const std::string current = runtime_folder(NYXOL_CURRENT_RUNTIME);
  const std::string old = runtime_folder(NYXOL_OLD_RUNTIME);
  const std::string empty = runtime_folder("121.0.0.0");  // no library there
  struct Case {
    const char* what;
    std::optional<std::string> stable, beta;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"nothing registered", std::nullopt, std::nullopt, std::nullopt},
      {"a current stable runtime", current, std::nullopt, current},
      {"a trailing separator", current + "\\", std::nullopt, current},
      {"only a runtime too old", old, std::nullopt, std::nullopt},
      {"a folder without the library", empty, std::nullopt, std::nullopt},
      {"stable too old, beta current", old, current, current},
      {"a folder that names no version", handover::native_path(NYXOL_RUNTIME_ROOT), std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_runtimes();
    if (c.stable) register_runtime(stable_channel, *c.stable);
    if (c.beta) register_runtime(beta_channel, *c.beta);
    auto runtime = find_installed_runtime();
    ASSERT_EQ(runtime.has_value(), c.found.has_value());
    if (!runtime) continue;
    EXPECT_EQ(win32::to_utf8(runtime->library),
              *c.found + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
    EXPECT_TRUE(RuntimeLibrary::load(*runtime).has_value()) << "the entry point was not found";
  }
}

// "The API tries to find a compatible version of the WebView2 Runtime that is installed on the
// user machine (first at the machine level, and then per user)".
TEST_F(RuntimeLookupTest, WithinAChannelTheMachinesRuntimeComesBeforeTheUsersOwn) {
  const std::string current = runtime_folder(NYXOL_CURRENT_RUNTIME);
  const std::string captions = runtime_folder(NYXOL_CAPTIONS_RUNTIME);
  const std::string old = runtime_folder(NYXOL_OLD_RUNTIME);
  struct Case {
    const char* what;
    std::string user, machine, found;
  };
  const Case cases[] = {
      {"both usable: the machine's", current, captions, captions},
      {"both usable, the user's newer: still the machine's", captions, current, current},
      {"the machine's too old: the user's", current, old, current},
      {"only the user's", current, "", current},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_runtimes();
    register_runtime(stable_channel, c.user, HKEY_CURRENT_USER);
    if (!c.machine.empty()) register_runtime(stable_channel, c.machine, HKEY_LOCAL_MACHINE);
    auto runtime = find_installed_runtime();
    ASSERT_TRUE(runtime);
    EXPECT_EQ(win32::to_utf8(runtime->library),
              c.found + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  }
}

TEST(RuntimeLibraryTest, IsLoadedByItsFullPathOnly) {
  const std::string folder = runtime_folder(NYXOL_CURRENT_RUNTIME);
  const std::wstring below = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  const auto version = *parse_runtime_version(NYXOL_CURRENT_RUNTIME);
  EXPECT_TRUE(
      RuntimeLibrary::load(InstalledRuntime{win32::to_wide(folder) + L"\\" + below, version}));
  // A relative path would be found from the current folder (which a shortcut or another program
  // chooses), or from the setup's own.
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(win32::to_wide(folder).c_str());
  EXPECT_FALSE(RuntimeLibrary::load(InstalledRuntime{below, version}));
  SetCurrentDirectoryW(previous);
}

// The web view needs a single-threaded apartment; a thread that COM already made part of the
// multithreaded one (RPC_E_CHANGED_MODE) cannot host it.
TEST(ApartmentTest, OnlyASingleThreadedApartmentWillDo) {
  struct Case {
    const char* what;
    std::optional<DWORD> joined_before;  // COINIT_* the thread was initialised with
    bool usable;
  };
  const Case cases[] = {
      {"a thread new to COM", std::nullopt, true},
      {"a single-threaded apartment already", COINIT_APARTMENTTHREADED, true},
      {"the multithreaded apartment", COINIT_MULTITHREADED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool usable = !c.usable;
    std::thread([&] {
      if (c.joined_before) CoInitializeEx(nullptr, *c.joined_before);
      usable = enter_single_threaded_apartment();
    }).join();
    EXPECT_EQ(usable, c.usable);
  }
}

}  // namespace
}  // namespace nyxol::webview2_test
