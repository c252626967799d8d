// The web view as a native installer window, on runtimes of three ages: every setting the shell
// gives the web view, as the double recorded it, against one table; downloads refused; and
// permissions denied except the sound's.
#include "shell_fixture.h"

namespace nyxol::webview2_test {
namespace {

// What the shell must set, with the runtime build (the SDK build of the settings interface) from
// which it can.
struct ExpectedSetting {
  const char* line;
  unsigned since_build;
};
constexpr ExpectedSetting expected_settings[] = {
    {"put_AreDefaultContextMenusEnabled 0", 0},
    {"put_AreDevToolsEnabled 0", 0},
    {"put_IsZoomControlEnabled 0", 0},
    {"put_IsStatusBarEnabled 0", 0},
    {"put_AreBrowserAcceleratorKeysEnabled 0", 864},
    {"put_IsGeneralAutofillEnabled 0", 864},
    {"put_IsPasswordAutosaveEnabled 0", 864},
    {"put_IsPinchZoomEnabled 0", 902},
    {"put_IsSwipeNavigationEnabled 0", 992},
    {"put_IsNonClientRegionSupportEnabled 1", 2420},
};

// The settings the double recorded, in order.
std::vector<std::string> recorded_settings(const std::string& log) {
  std::vector<std::string> settings;
  const std::string mark = "Settings ";
  for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    settings.push_back(log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()));
  }
  return settings;
}

// COREWEBVIEW2_PERMISSION_KIND and _STATE, as the SDK numbers them.
constexpr int microphone = 1, camera = 2, geolocation = 3, notifications = 4, clipboard_read = 6,
              autoplay = 9;
constexpr int allow = 1, deny = 2;

TEST_F(WebView2ShellTest, TheWebViewIsLockedDownAsFarAsItsRuntimeGoes) {
  struct Case {
    const char* version;
    unsigned build;
    const char* bridge;  // how the page's drag regions move the window
  };
  const Case cases[] = {
      {NYXOL_OLDEST_RUNTIME, 992, "AddScriptToExecuteOnDocumentCreated bridge drag-messages"},
      {NYXOL_CURRENT_RUNTIME, 2210, "AddScriptToExecuteOnDocumentCreated bridge drag-messages"},
      {NYXOL_CAPTIONS_RUNTIME, 2478, "AddScriptToExecuteOnDocumentCreated bridge\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    start_shell(c.version);
    ASSERT_TRUE(shell);
    runtime.mark();  // another test may have used this version's double before
    int download = 0;
    run([&] { download = runtime.download(); });

    std::vector<std::string> expected;
    for (const ExpectedSetting& setting : expected_settings) {
      if (c.build >= setting.since_build) expected.push_back(setting.line);
    }
    const std::string log = runtime.log();
    EXPECT_EQ(recorded_settings(log), expected) << log;
    EXPECT_NE(log.find(c.bridge), std::string::npos) << log;
    // The page is only ever asked for once the settings are in place.
    EXPECT_LT(log.find("Settings "), log.find("Navigate")) << log;
    EXPECT_EQ(download, 1) << "a download was not cancelled";
  }
}

// A runtime whose version is new enough but which lacks an interface of the lockdown (the swipe
// setting, the download event): without them F5, Ctrl+P or the browser's own download bubble
// would reach the user, so the window counts as impossible to build, and nothing is loaded.
TEST_F(WebView2ShellTest, ARuntimeWithoutEveryLockdownInterfaceGetsNoWindow) {
  start_shell(NYXOL_LACKING_RUNTIME);
  ASSERT_TRUE(shell);
  runtime.mark();
  std::optional<Status> created;
  const auto code = shell->run([&] {
    created = shell->create_window(planned_window);
    if (*created) shell->quit(5);  // a window was built after all: the loop must still end
    return *created;
  });
  EXPECT_EQ(code, std::nullopt);
  ASSERT_TRUE(created);
  ASSERT_FALSE(*created);
  EXPECT_NE(created->error().message.find("IsPinchZoomEnabled"), std::string::npos)
      << created->error().message;
  EXPECT_FALSE(shell->window_exists());
  EXPECT_EQ(runtime.log().find("Navigate"), std::string::npos) << runtime.log();
}

TEST_F(WebView2ShellTest, PermissionsAreDeniedButTheSoundsFromOurOwnPage) {
  run([&] {
    const std::string ours = "https://setup.nyxol.invalid/";
    struct Case {
      int kind;
      std::string uri;
      int state;
    };
    const Case cases[] = {
        {autoplay, ours, allow},
        {autoplay, "https://setup.nyxol.invalid", allow},
        {autoplay, "https://setup.nyxol.invalid.example.com/", deny},
        {autoplay, "https://example.com/", deny},
        {microphone, ours, deny},
        {camera, ours, deny},
        {geolocation, ours, deny},
        {notifications, ours, deny},
        {clipboard_read, ours, deny},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(runtime.permission(c.kind, c.uri), c.state) << c.kind << " from " << c.uri;
    }
  });
}

}  // namespace
}  // namespace nyxol::webview2_test
