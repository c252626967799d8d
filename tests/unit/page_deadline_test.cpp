/*
 * Tests on_page_ready_deadline, which runs once the setup page's ready deadline has passed. Only
 * when the page never reported ready, no update run is on and no hand-over is under way does it
 * hide the window, start the installer wizard with the setup's argument text and exit with the
 * wizard's code; in the other states it only logs or does nothing. Two more tests check that the
 * page_ready command stops the deadline and that setup_page_failed writes the page's message and
 * stack to the support log. Each test builds a Context from a Setup, FakePlatform, FakeHost and
 * payload, and joins the platform's threads before it checks anything.
 */
#include "core/page_deadline.h"

#include <functional>

#include <gtest/gtest.h>

#include "core/commands.h"
#include "fakes/fake_host.h"
#include "fakes/fake_platform.h"
#include "fakes/payload_fixture.h"

namespace nyxol::core {
namespace {

using testing::FakeHost;
using testing::FakePlatform;

// The support log file inside the fake platform's temporary folder; every log assertion reads it
// back after the log has been closed.
constexpr char log_path[] = "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup.log";

TEST(PageDeadline, OnlyAPageNeverReadyWithNoRunHandsOverToTheWizard) {
  std::vector<char> bytes{'M', 'Z'};
  const Payload payload = testing::payload_of(bytes, "1000");
  const struct {
    const char* what;
    std::function<void(core::Setup&, FakePlatform&)> arrange;
    std::vector<std::string> window_requests;
    std::vector<int> exit_codes;
    // How many processes the case expects to start: one only when the wizard takes over.
    std::size_t spawned;
    const char* logged;
  } cases[] = {
      {"never ready, nothing run",
       [](core::Setup&, FakePlatform&) {},
       {"hide"},
       {5},
       1,
       "the page was not ready after 30 s: it counts as broken"},
      {"never ready, and the wizard cannot be written",
       [](core::Setup&, FakePlatform& p) { p.directory_creation_fails = true; },
       {},
       {1},
       0,
       "payload not written: Access is denied."},
      {"ready", [](core::Setup& s, FakePlatform&) { s.page_ready = true; }, {}, {}, 0, ""},
      {"never ready, but an update run is on",
       [](core::Setup& s, FakePlatform&) { s.running = true; },
       {},
       {},
       0,
       "the page was not ready after 30 s; the run goes on"},
      {"never ready, a hand-over already under way",
       [](core::Setup& s, FakePlatform&) { s.handing_over = true; },
       {},
       {},
       0,
       ""},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeHost host;
    // The argument text "/NOSTARTMENU" is checked below to reach the wizard unchanged.
    core::Setup setup("/NOSTARTMENU", std::nullopt, false);
    c.arrange(setup, platform);
    // The next installer started ends with code 5, which is why the hand-over case expects 5 as
    // the setup's exit code.
    platform.script_next_installer({{}, 5});
    SupportLog log(platform);
    Context context{setup, platform, host, payload, &log};
    on_page_ready_deadline(context);
    // Work started off the calling thread must finish before the host and the platform are
    // inspected.
    platform.join_threads();
    log.close();
    EXPECT_EQ(host.window_requests(), c.window_requests) << c.what;
    EXPECT_EQ(host.exit_codes(), c.exit_codes) << c.what;
    ASSERT_EQ(platform.spawned().size(), c.spawned) << c.what;
    // Only the hand-over case starts a process, so only there is its argument text checked.
    if (c.spawned) {
      EXPECT_EQ(platform.spawned()[0].argument_text, "/NOSTARTMENU") << c.what;
    }
    const std::string text = platform.log_contents(log_path).value_or("");
    EXPECT_NE(text.find(c.logged), std::string::npos) << c.what << ":\n" << text;
  }
}

TEST(PageDeadline, ReadyFromThePageStopsIt) {
  FakePlatform platform;
  FakeHost host;
  core::Setup setup("", std::nullopt, false);
  std::vector<char> bytes{'M', 'Z'};
  Context context{setup, platform, host, testing::payload_of(bytes, "1000")};
  // The page reports ready through the command, with the answer ignored, so the deadline that
  // follows finds the page ready and starts nothing.
  invoke_command(context, page_ready_command, json::Value(json::Object{}), [](Answer) {});
  on_page_ready_deadline(context);
  platform.join_threads();
  EXPECT_TRUE(platform.spawned().empty());
  EXPECT_TRUE(host.exit_codes().empty());
}

// The page reports its own failures; support reads them, with the script's stack, in the log.
TEST(PageFailure, IsWrittenToTheSupportLogWithItsStack) {
  FakePlatform platform;
  FakeHost host;
  core::Setup setup("", std::nullopt, false);
  std::vector<char> bytes{'M', 'Z'};
  SupportLog log(platform);
  Context context{setup, platform, host, testing::payload_of(bytes, "1000"), &log};
  std::optional<Answer> answer;
  // The expected log text shows the message and the stack written on consecutive lines after "page
  // failure: ".
  invoke_command(context, "setup_page_failed",
                 *json::parse(R"({"message":"TypeError: x is undefined",)"
                              R"("stack":"Tour@setup://app/assets/later.js:1:20"})"),
                 [&](Answer a) { answer = std::move(a); });
  // A 9000-character message checks the length limit: the log keeps a run of at least 3000 and at
  // most 4000 of its characters, ending in " [cut]".
  invoke_command(context, "setup_page_failed",
                 *json::parse(R"({"message":")" + std::string(9000, 'y') + R"(","stack":""})"),
                 [](Answer) {});
  log.close();
  ASSERT_TRUE(answer && answer->ok());
  const std::string text = platform.log_contents(log_path).value_or("");
  EXPECT_NE(text.find("page failure: TypeError: x is undefined\n"
                      "Tour@setup://app/assets/later.js:1:20"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string(3000, 'y') + " [cut]"), std::string::npos);
  EXPECT_EQ(text.find(std::string(4001, 'y')), std::string::npos);
  // A page failure is only logged; the host's window is left as it was.
  EXPECT_TRUE(host.window_requests().empty());
}

}  // namespace
}  // namespace nyxol::core
