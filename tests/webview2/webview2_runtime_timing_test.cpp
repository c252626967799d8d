// The WebView2 shell against the runtime as its reference allows it to behave, where the double is
// otherwise kinder: each test turns on the double's options for the rule it exercises
// (runtime_double_control.h).
#include <windows.h>

#include "shell_fixture.h"

namespace nyxol::webview2_test {
namespace {

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The lines of the log that tell of a document's creation.
std::vector<std::string> documents_created(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = log.find("\ndocument ", at)) != std::string::npos) {
    const std::size_t end = log.find('\n', at + 1);
    std::string line = log.substr(at + 1, end - at - 1);
    if (line.find(" created") != std::string::npos) lines.push_back(std::move(line));
    at = end;
  }
  return lines;
}

// "The script is applied asynchronously and you must wait for the completed handler before you
// can be sure that the script is ready to execute on future navigations."
TEST_F(WebView2ShellTest, TheFirstDocumentHasTheBridgeHoweverLateTheRuntimeAppliesIt) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"the script applies on a later turn of the loop", {"late-scripts"}},
      {"every completion comes later", {"late-completions"}},
      {"both", {"late-scripts", "late-completions"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (const std::string& option : c.options) runtime.option(option);
    runtime.mark();
    const auto code = run([] {});
    EXPECT_EQ(code, 0);
    const std::string log = runtime.log();
    const std::vector<std::string> documents = documents_created(log);
    ASSERT_FALSE(documents.empty()) << log;
    EXPECT_TRUE(documents.front().ends_with("scripts: bridge")) << log;
    EXPECT_LT(log.find("script applied: bridge"), log.find("Navigate")) << log;
    EXPECT_NE(log.find("bridge listening"), std::string::npos) << log;
  }
}

TEST_F(WebView2ShellTest, ABridgeTheRuntimeCannotInstallFailsTheWindowCleanly) {
  runtime.option("script-fails");
  runtime.mark();
  std::optional<Status> created;
  const auto code = shell->run([&] {
    created = shell->create_window(planned_window);
    if (*created) shell->quit(0);  // the window wrongly made: over at once
    return *created;
  });
  EXPECT_EQ(code, std::nullopt);
  ASSERT_TRUE(created);
  ASSERT_FALSE(*created);
  EXPECT_EQ(created->error().message, "the page-side bridge could not be installed");
  EXPECT_FALSE(shell->window_exists());
  EXPECT_EQ(runtime.log().find("Navigate"), std::string::npos) << runtime.log();
}

// A message posted to a document before its bridge listens may be lost: events wait until the
// document says that it listens, and a page loaded again hears the last of each channel, once.
TEST_F(WebView2ShellTest, EventsReachTheDocumentOnlyOnceItListensAndOnlyOnce) {
  runtime.option("listener-needed");
  reload_on_failure();
  const std::string finished =
      R"(PostWebMessageAsJson {"event":"setup://finished","payload":{"ok":true,"code":0,"dir":"C:\\Games"}})";
  runtime.mark();
  run(
      [&] {
        // Sent while the window was being made: it reaches the first document.
        EXPECT_TRUE(eventually([&] { return runtime.logged(finished); })) << runtime.log();
        for (const int kind : {1, 0}) {  // the renderer, then the browser process, ends
          SCOPED_TRACE(kind);
          const int before = runtime.document();
          runtime.mark();
          runtime.fail_process(kind);
          ASSERT_TRUE(eventually([&] {
            return runtime.page_loaded() && runtime.document() != before;
          })) << runtime.log();
          EXPECT_TRUE(eventually([&] { return runtime.logged(finished); })) << runtime.log();
          ASSERT_TRUE(call_answered(7)) << runtime.log();
          EXPECT_EQ(count(runtime.log(), finished + "\n"), 1u) << runtime.log();
        }
      },
      0, [&] { shell->emit("setup://finished", R"({"ok":true,"code":0,"dir":"C:\\Games"})"); });
  EXPECT_EQ(runtime.log().find("PostWebMessageAsJson lost"), std::string::npos) << runtime.log();
}

// A renderer that ends during a load raises ProcessFailed and fails that load as well: one failure.
TEST_F(WebView2ShellTest, ARendererEndingDuringALoadIsOneFailure) {
  runtime.option("crash-fails-load");
  reload_on_failure();
  run([&] {
    const int first = runtime.document();
    runtime.mark();
    runtime.hold("DOMContentLoaded");
    shell->reload_page();
    ASSERT_TRUE(eventually([&] { return runtime.logged("held before DOMContentLoaded"); }))
        << runtime.log();
    runtime.fail_process(1);  // COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED
    ASSERT_TRUE(eventually([&] { return runtime.page_loaded() && runtime.document() > first + 1; }))
        << runtime.log();
    ASSERT_TRUE(call_answered(1)) << runtime.log();
    EXPECT_NE(runtime.log().find("the navigation under way failed with the renderer"),
              std::string::npos)
        << runtime.log();
    EXPECT_EQ(failures, 1) << runtime.log();
  });
}

// The runtime reports a renderer that does not answer input 15 s after the input, then every few
// seconds; a navigation would go to the same stuck process. The page comes back in a web view built
// again, whose renderer is a fresh one.
TEST_F(WebView2ShellTest, AHungPageIsEndedForRealAndComesBackInAFreshWebView) {
  reload_on_failure();
  run([&] {
    runtime.mark();
    runtime.hang();
    // Nobody touches the window: the runtime notices nothing.
    runtime.advance_clock(60s);
    EXPECT_FALSE(runtime.logged("unresponsive reported at")) << runtime.log();
    runtime.input();
    runtime.advance_clock(60s);
    EXPECT_TRUE(eventually([&] { return failures == 1; })) << runtime.log();
    ASSERT_TRUE(eventually([&] { return runtime.page_loaded(); })) << runtime.log();
    const std::string log = runtime.log();
    EXPECT_EQ(count(log, "unresponsive reported at"), 3u) << log;
    const std::size_t ended = log.find("the hung renderer ended");
    ASSERT_NE(ended, std::string::npos) << "the stuck renderer was left running\n" << log;
    EXPECT_NE(log.find("CreateEnvironment", ended), std::string::npos) << log;
    EXPECT_TRUE(call_answered(1)) << "the fresh renderer does not answer\n" << runtime.log();
    EXPECT_EQ(failures, 1);
  });
}

// Environment creation right after an earlier browser process on the same data folder (a setup
// killed and started again) can be refused while that process exits: tried once more.
TEST_F(WebView2ShellTest, AnEnvironmentRefusedWhileAnEarlierBrowserExitsIsTriedOnceMore) {
  struct Case {
    const char* what;
    HRESULT result;
    int refusals;
    bool made;
  };
  const Case cases[] = {
      {"options that differ from a running browser's", HRESULT_FROM_WIN32(ERROR_INVALID_STATE), 1,
       true},
      {"access denied", E_ACCESSDENIED, 1, true},
      {"refused twice", HRESULT_FROM_WIN32(ERROR_INVALID_STATE), 2, false},
      {"a failure that waiting does not mend", E_FAIL, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    runtime.fail_environments(c.result, c.refusals);
    runtime.mark();
    std::optional<Status> created;
    const auto code = shell->run([&] {
      created = shell->create_window(planned_window);
      if (*created) shell->quit(0);
      return *created;
    });
    ASSERT_TRUE(created);
    EXPECT_EQ(static_cast<bool>(*created), c.made) << runtime.log();
    EXPECT_EQ(code, c.made ? std::optional(0) : std::nullopt);
    const std::string log = runtime.log();
    EXPECT_EQ(count(log, "CreateEnvironment"), c.result == E_FAIL ? 1u : 2u) << log;
    if (!c.made) {
      EXPECT_NE(created->error().message.find("the web view runtime did not start"),
                std::string::npos)
          << created->error().message;
    }
  }
}

// A cancelled navigation can reset the zoom factor (a known fault of the runtime's): the shell sets
// it again, so that a window shrunk into a small screen keeps its page zoomed out to match.
TEST_F(WebView2ShellTest, TheZoomOfAShrunkWindowSurvivesACancelledNavigation) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT work = monitor.rcWork;
  planned_window = window_config((work.right - work.left) * 2.0, (work.bottom - work.top) * 2.0);
  runtime.option("zoom-reset-on-cancel");
  run([&] {
    EXPECT_EQ(runtime.zoom_percent(), 50);
    runtime.mark();
    EXPECT_EQ(runtime.navigate("https://example.com/"), 1);
    EXPECT_TRUE(runtime.logged("zoom reset to 1.000")) << runtime.log();
    EXPECT_EQ(runtime.zoom_percent(), 50) << runtime.log();
  });
}

}  // namespace
}  // namespace nyxol::webview2_test
