// The whole setup executable under Wine with the runtime double registered: the way from the
// runtime check to the window, the real page served, a page call ending the process, and a close
// request during a run. The setup carries the recording payload (tests/handover/payload_probe.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/json.h"
#include "eventually.h"
#include "runtime_registration.h"

namespace nyxol::webview2_test {
namespace {

using handover::native_path;
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WebView2SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_runtimes();
    register_presence(NYXOL_CURRENT_RUNTIME);
    environment.set("NYXOL_HANDOVER_RECORD", record_file().string());
    environment.set("NYXOL_RUNTIME_DOUBLE_LOG", log_file().string());
    environment.set_temp_folder(sandbox.string());
  }
  void TearDown() override { forget_runtimes(); }

  fs::path record_file() const { return sandbox / "record.txt"; }
  fs::path log_file() const { return sandbox / "runtime.log"; }
  std::string runtime_log() const { return read_file(log_file()); }
  std::string support_log() const { return read_file(sandbox / "NyxolLauncherSetup.log"); }
  bool support_log_says(const std::string& text) const {
    return eventually([&] { return support_log().find(text) != std::string::npos; });
  }
  std::unique_ptr<platform::ChildProcess> start(const std::string& tail) {
    const std::string program = native_path(handover::probe_setup);
    auto child =
        platform.spawn({program, tail, "\"" + program + "\"" + (tail.empty() ? "" : " " + tail)});
    return child ? std::move(*child) : nullptr;
  }

  handover::Sandbox sandbox_folder;
  const fs::path sandbox = sandbox_folder.path();
  handover::ScopedEnvironment environment{sandbox};
  handover::NativePlatform platform = handover::make_platform();

  // The file a held probe payload waits for (its "/HOLD=" word, or NYXOL_PROBE_HOLD): held afresh
  // by `hold_payload()`, and released, with the setup's run, when the test ends whatever it found.
  const fs::path held_payload = sandbox / "release-payload";
  void hold_payload() { fs::remove(held_payload); }
  void release_payload() { std::ofstream(held_payload) << "go"; }
  struct ReleaseAtEnd {
    WebView2SetupTest& test;
    ~ReleaseAtEnd() { test.release_payload(); }
  } release_at_end{*this};
};

TEST_F(WebView2SetupTest, WithoutAUsableRuntimeThePayloadsWizardTakesOver) {
  struct Case {
    const char* what;
    std::optional<std::string> registered;
  };
  const Case cases[] = {
      {"registered as present, but not installed", std::nullopt},
      {"installed, but too old", runtime_folder(NYXOL_OLD_RUNTIME)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_runtimes();
    register_presence(NYXOL_CURRENT_RUNTIME);
    if (c.registered) register_runtime(stable_channel, *c.registered);
    fs::remove(record_file());
    fs::remove_all(sandbox / "NyxolLauncherSetup-webview");
    auto setup = start("/EXIT=6");
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->wait(), 6);
    EXPECT_FALSE(fs::exists(sandbox / "NyxolLauncherSetup-webview"))
        << "a data folder was made for a web view that was never built";
    EXPECT_EQ(handover::read_record(record_file())["arguments"], "/EXIT=6")
        << "the payload did not run";
    EXPECT_EQ(runtime_log().find("CreateEnvironment"), std::string::npos) << "the runtime was used";
  }
}

TEST_F(WebView2SetupTest, TheRealPageLoadsAndACallFromItEndsTheSetupWithItsCode) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT",
                  "post {\"id\":1,\"cmd\":\"setup_ready\",\"args\":{}}\n"
                  "post {\"id\":2,\"cmd\":\"setup_exit\",\"args\":{\"code\":3}}");
  auto setup = start("");
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->wait(), 3);
  EXPECT_FALSE(fs::exists(record_file())) << "the payload ran";
  // Whether the page paints in a window the user does not see yet shows on a real machine here.
  EXPECT_NE(support_log().find(" ms after the window was created"), std::string::npos)
      << support_log();
  const std::string log = runtime_log();
  EXPECT_NE(log.find("folder=" + native_path(sandbox.string()) + "\\NyxolLauncherSetup-webview "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Navigate https://setup.nyxol.invalid/setup.html\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("put_Bounds 1040x660\n"), std::string::npos) << log;
  // The embedded page, decompressed and served: its document answered 200.
  EXPECT_NE(log.find("document 200\n"), std::string::npos) << log;
}

TEST_F(WebView2SetupTest, ACloseDuringAnUpdateRunHidesTheWindowAndTheRunsEndEndsTheSetup) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT",
                  "post {\"id\":1,\"cmd\":\"setup_ready\",\"args\":{}}\nvisible\nclose\nvisible\n");
  auto setup = start("/UPDATE /HOLD=" + native_path(held_payload.string()) + " /EXIT=4");
  ASSERT_TRUE(setup);

  const bool hidden = eventually([&] {
    const std::string log = runtime_log();
    const std::size_t closed = log.find("step close");
    return closed != std::string::npos && log.find("visible 0", closed) != std::string::npos;
  });
  const std::string log = runtime_log();
  ASSERT_TRUE(hidden) << log;
  const std::size_t shown = log.find("visible 1\n");
  EXPECT_TRUE(shown != std::string::npos && shown < log.find("step close"))
      << "not shown by the page first\n"
      << log;
  EXPECT_NE(log.find("Navigate https://setup.nyxol.invalid/setup.html#/update\n"),
            std::string::npos);
  EXPECT_NE(log.find("put_Bounds 460x220\n"), std::string::npos) << log;
  EXPECT_FALSE(setup->check_exit().ended) << "the setup ended while its run was going";

  release_payload();
  EXPECT_EQ(setup->wait(), 4);
}

// One setup of a user at a time: a second start while the first one's window shows (and its
// update run holds its payload) brings that window to the front and ends, starting nothing.
TEST_F(WebView2SetupTest, ASecondSetupBringsTheFirstOnesWindowToTheFrontAndEnds) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT",
                  "post {\"id\":1,\"cmd\":\"setup_ready\",\"args\":{}}\n");
  // An update run that succeeds ends its setup by itself once its payload is let go.
  const std::string first_tail = "/UPDATE /HOLD=" + native_path(held_payload.string());
  auto first = start(first_tail);
  ASSERT_TRUE(first);
  HWND window = nullptr;
  ASSERT_TRUE(eventually([&] {
    window = FindWindowW(L"NyxolSetupWindow", nullptr);
    return window && IsWindowVisible(window);
  })) << runtime_log();
  // Something else in front, as when the user has gone on with other work.
  HWND other = CreateWindowExW(0, L"STATIC", L"other work", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               200, 100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);

  auto second = start("/EXIT=6");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->wait(), 0);
  EXPECT_NE(support_log().find("its window is brought to the front"), std::string::npos)
      << support_log();
  EXPECT_EQ(GetForegroundWindow(), window);
  EXPECT_EQ(handover::read_record(record_file())["arguments"], "/S " + first_tail)
      << "the second ran";
  DestroyWindow(other);

  release_payload();
  EXPECT_EQ(first->wait(), 0);
}

// The crash policy of window mode (app/content_crash.h) through the Windows shell: the first two
// renderer exits load the page again; the third, with nothing run yet, hands the job to the
// payload installer's wizard, and the page is not loaded again.
TEST_F(WebView2SetupTest, TheThirdRendererExitHandsTheJobToTheWizard) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  // COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, three times.
  environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT", "fail 1\nfail 1\nfail 1\n");
  auto setup = start("/EXIT=6");
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->wait(), 6);
  EXPECT_EQ(handover::read_record(record_file())["arguments"], "/EXIT=6") << "no hand-over";
  const std::string log = runtime_log();
  const std::string page = "Navigate https://setup.nyxol.invalid/setup.html\n";
  std::size_t at = 0;
  for (int exit = 1; exit <= 2; ++exit) {
    SCOPED_TRACE(exit);
    at = log.find("step fail 1", at);
    ASSERT_NE(at, std::string::npos) << log;
    const std::size_t reload = log.find(page, at);
    EXPECT_LT(reload, log.find("step fail 1", at + 1)) << "no reload\n" << log;
    at = reload;
  }
  const std::size_t third = log.find("step fail 1", at);
  ASSERT_NE(third, std::string::npos) << log;
  EXPECT_EQ(log.find(page, third), std::string::npos) << "a reload after the third\n" << log;
}

// A page that hangs again after each reload (the runtime reports it 15 s after a click waits for
// it, then every few seconds, on the double's clock): each confirmed hang counts as a failure and
// ends the stuck renderer with its web view, so after the second rebuild the page is given up and,
// with no run, the wizard takes the job over.
TEST_F(WebView2SetupTest, APageThatHangsAgainAfterEachReloadIsGivenUpAfterTheSecond) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT",
                  "post {\"id\":1,\"cmd\":\"setup_ready\",\"args\":{}}\nhang\n"
                  "input\nadvance 60\nawait document 2\n"
                  "input\nadvance 60\nawait document 3\n"
                  "input\nadvance 60\n");
  auto setup = start("/EXIT=6");
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->wait(), 6);
  EXPECT_EQ(handover::read_record(record_file())["arguments"], "/EXIT=6") << "no hand-over";
  const std::string log = runtime_log();
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++found;
    }
    return found;
  };
  // The first load and two reloads, each in a web view built again, each of which hung.
  EXPECT_EQ(count(log, "Navigate https://setup.nyxol.invalid/setup.html\n"), 3u) << log;
  EXPECT_EQ(count(log, "CreateEnvironment"), 3u) << log;
  EXPECT_EQ(count(log, "hung\n"), 3u) << log;
  // The first two with their web views; the third is hidden with its window, the page given up.
  EXPECT_EQ(count(log, "the hung renderer ended\n"), 2u) << log;
  EXPECT_EQ(count(support_log(), "page loaded again"), 2u) << support_log();
}

// The page given up during a run: the window stays hidden and the run's end decides. A good run
// ends the setup with 0; a failed one hands the job to the wizard, so the user sees what happened.
TEST_F(WebView2SetupTest, APageGivenUpDuringARunLeavesTheEndToTheRun) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  const struct {
    const char* exit;
    int code;
    bool wizard;
  } cases[] = {{"/EXIT=0", 0, false}, {"/EXIT=4", 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exit);
    fs::remove(record_file());
    fs::remove(sandbox / "NyxolLauncherSetup.log");
    hold_payload();
    environment.set(
        "NYXOL_RUNTIME_DOUBLE_SCRIPT",
        "post {\"id\":1,\"cmd\":\"setup_ready\",\"args\":{}}\nfail 1\nfail 1\nfail 1\n");
    auto setup = start("/UPDATE /HOLD=" + native_path(held_payload.string()) + " " + c.exit);
    ASSERT_TRUE(setup);
    ASSERT_TRUE(support_log_says("the run ends unseen")) << support_log();
    EXPECT_FALSE(setup->check_exit().ended) << "the setup ended while its run was going";
    release_payload();
    EXPECT_EQ(setup->wait(), c.code);
    const std::string arguments = handover::read_record(record_file())["arguments"];
    // The silent run is started with /S; the wizard with the setup's own arguments.
    EXPECT_EQ(arguments.starts_with("/S "), !c.wizard) << arguments;
  }
}

// A run from the form whose page is given up: nobody is left to start the launcher, so the host
// starts it when the form asked for it, then ends with 0.
TEST_F(WebView2SetupTest, AFormRunWhosePageIsGivenUpStartsTheLauncherItWasAskedFor) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  environment.set("NYXOL_PROBE_HOLD", native_path(held_payload.string()));
  environment.set("NYXOL_PROBE_INSTALLS_LAUNCHER", "1");
  for (const bool launch_after : {true, false}) {
    SCOPED_TRACE(launch_after ? "asked for" : "not asked for");
    hold_payload();
    fs::remove(record_file());
    fs::remove(sandbox / "NyxolLauncherSetup.log");
    const json::Object options{
        {"dir", native_path((sandbox / (launch_after ? "Asked" : "NotAsked")).string())},
        {"desktopShortcut", false},
        {"startMenuShortcut", false},
        {"language", "en"},
        {"launchAfter", launch_after},
    };
    const std::string install = json::write(json::Object{
        {"id", 2}, {"cmd", "setup_install"}, {"args", json::Object{{"options", options}}}});
    environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT",
                    "post {\"id\":1,\"cmd\":\"setup_ready\",\"args\":{}}\npost " + install +
                        "\nfail 1\nfail 1\nfail 1\n");
    auto setup = start("");
    ASSERT_TRUE(setup);
    ASSERT_TRUE(support_log_says("the run ends unseen")) << support_log() << runtime_log();
    EXPECT_FALSE(setup->check_exit().ended) << "the setup ended while its run was going";
    release_payload();
    EXPECT_EQ(setup->wait(), 0) << support_log();
    // The host logs the start before it ends; the launcher then records its own start.
    EXPECT_EQ(support_log().find("launcher started: ") != std::string::npos, launch_after)
        << support_log();
    if (launch_after) {
      EXPECT_TRUE(eventually([&] {
        return handover::read_record(record_file())["program"].ends_with("nyxol-launcher.exe");
      })) << handover::read_record(record_file())["program"];
    }
  }
}

// The web view's data folder that another setup holds: the runtime cannot keep its data in
// memory, so the web view gets a fresh private folder of its own, and the window comes.
TEST_F(WebView2SetupTest, AWebViewWhoseDataFolderIsTakenGetsAFreshOneOfItsOwn) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  const fs::path taken = sandbox / "NyxolLauncherSetup-webview";
  ASSERT_TRUE(platform.create_private_directories(taken.string()));
  auto held = platform.lock_folder(taken.string());
  ASSERT_TRUE(held);
  environment.set("NYXOL_RUNTIME_DOUBLE_SCRIPT",
                  "post {\"id\":1,\"cmd\":\"setup_ready\",\"args\":{}}\n"
                  "post {\"id\":2,\"cmd\":\"setup_exit\",\"args\":{\"code\":3}}");
  auto setup = start("/EXIT=6");
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->wait(), 3) << support_log();
  EXPECT_FALSE(fs::exists(record_file())) << "the payload ran";
  const std::string fresh = native_path((sandbox / "NyxolLauncherSetup-webview-").string());
  EXPECT_NE(runtime_log().find("folder=" + fresh), std::string::npos) << runtime_log();
  EXPECT_NE(support_log().find("another setup is using"), std::string::npos) << support_log();
  EXPECT_NE(support_log().find("it uses a fresh one, " + fresh), std::string::npos)
      << support_log();
}

TEST_F(WebView2SetupTest, ARuntimeThatNeverAnswersHandsTheJobToTheWizardAfterTheDeadline) {
  register_runtime(stable_channel, runtime_folder(NYXOL_CURRENT_RUNTIME));
  for (const char* stalled : {"environment", "controller"}) {
    SCOPED_TRACE(stalled);
    fs::remove(record_file());
    environment.set("NYXOL_RUNTIME_DOUBLE_STALL", stalled);
    auto setup = start("/EXIT=6");
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->wait(), 6);
    EXPECT_EQ(handover::read_record(record_file())["arguments"], "/EXIT=6") << "no hand-over";
    EXPECT_NE(support_log().find("did not answer within"), std::string::npos) << support_log();
  }
}

}  // namespace
}  // namespace nyxol::webview2_test
