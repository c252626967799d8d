/*
 * The tests check that SupportLog starts a fresh log file on each run and keeps the previous run's
 * file under ".1". They check that the log opens with a header naming the product, version and
 * start time, and that writes after close are dropped. They check that an install started with
 * start_form_run leaves, in order, the lines that explain how it ended and its code. They also
 * check that a log that cannot be created leaves the payload's exit code unchanged. FakePlatform
 * and FakeHost stand in for the system, and each case scripts the payload's outcome before the log
 * is opened.
 */
#include "core/support_log.h"

#include <gtest/gtest.h>

#include "core/install_run.h"
#include "core/payload_process.h"
#include "fakes/fake_host.h"
#include "fakes/fake_platform.h"
#include "fakes/payload_fixture.h"

namespace nyxol::core {
namespace {

using testing::FakeHost;
using testing::FakePlatform;

constexpr char log_path[] = "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup.log";
constexpr char folder[] = "C:\\My Games\\Nyxol";
constexpr char payload_file[] =
    "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup-fresh1\\nyxol-launcher-installer.exe";

// A missing file reads as "<no log>", so a failed find still prints something readable.
std::string written_log(FakePlatform& platform, const char* path = log_path) {
  return platform.log_contents(path).value_or("<no log>");
}

TEST(SupportLog, StartsAfreshEachRunAndKeepsThePreviousAsDotOne) {
  FakePlatform platform;
  {
    SupportLog first(platform);
    first.write("first run");
  }
  SupportLog second(platform);
  second.write("second run");
  second.write("its second line");
  second.close();
  second.write("after closing: dropped");

  const std::string now = written_log(platform);
  EXPECT_EQ(now.find("first run"), std::string::npos);
  // The header takes its start time from the fake platform's clock, which gives a date in 2022.
  EXPECT_NE(now.find("NyxolLauncher setup 0.5.0, started 2022-"), std::string::npos) << now;
  EXPECT_LT(now.find("second run"), now.find("its second line")) << now;
  EXPECT_EQ(now.find("dropped"), std::string::npos);
  EXPECT_NE(written_log(platform, (std::string(log_path) + ".1").c_str()).find("first run"),
            std::string::npos);
}

// A run's log tells what happened to it, with the system's own text for a failure.
TEST(SupportLog, EachEndOfARunLeavesTheLinesThatExplainIt) {
  std::vector<char> bytes{'M', 'Z'};
  const Payload payload = testing::payload_of(bytes, "1000");
  const struct {
    const char* what;
    std::function<void(FakePlatform&)> arrange;
    std::vector<std::string> lines;
  } cases[] = {
      {"success (one poll of 120 ms on the fake clock)",
       [](FakePlatform& p) {
         // The scripted installer first creates the launcher file in the folder and then exits
         // with 0. Without that file, the run ends with -4, as the "launcher missing" case shows.
         p.script_next_installer({{[](FakePlatform& q) {
                                    q.add_file(std::string(folder) + "\\nyxol-launcher.exe", 1000,
                                               q.now());
                                  }},
                                  0});
       },
       {"install run, folder: C:\\My Games\\Nyxol",
        std::string("payload command line: \"") + payload_file + "\" /S /D=C:\\My Games\\Nyxol",
        "payload exit code 0 after 0.1 s", "run succeeded"}},
      {"installer fails",
       [](FakePlatform& p) {
         p.script_next_installer({{}, 2});
       },
       {"payload exit code 2 after", "run failed with code 2"}},
      {"launcher missing",
       [](FakePlatform& p) {
         p.script_next_installer({{}, 0});
       },
       {"the launcher is missing after a successful exit: C:\\My Games\\Nyxol\\nyxol-launcher.exe",
        "run failed with code -4"}},
      {"payload not writable",
       [](FakePlatform& p) { p.close_fails = true; },
       {"payload not written: The disk is full.", "run failed with code -1"}},
      {"payload not startable",
       [](FakePlatform& p) { p.spawn_error = "Access is denied."; },
       {"payload not started: Access is denied.", "run failed with code -2"}},
      {"payload changed on disk before its start",
       [](FakePlatform& p) {
         // The hook changes the written payload just before it is read back, so the SHA-256 check
         // fails, nothing starts, and the run ends with -3.
         p.before_read = [](FakePlatform& fp, const std::string& path) {
           fp.replace_file_contents(path, "MX");
         };
       },
       {"payload damaged, nothing started: the payload file on disk has SHA-256 ",
        "run failed with code -3"}},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    FakeHost host;
    core::Setup setup("", std::nullopt, false);
    c.arrange(platform);
    SupportLog log(platform);
    Context context{setup, platform, host, payload, &log};
    setup.running = true;
    start_form_run(context, {folder, true, true, "uz"}, folder);
    // Waiting for the run's threads makes sure every line is written before the log is closed.
    platform.join_threads();
    log.close();

    const std::string text = written_log(platform);
    std::size_t at = 0;
    // Each line must be found at or after the position of the previous match, which checks the
    // order of the lines.
    for (const std::string& line : c.lines) {
      const std::size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << c.what << ": " << line << " in\n" << text;
      if (found != std::string::npos) at = found;
    }
  }
}

TEST(SupportLog, ALogThatCannotBeWrittenChangesNothingElse) {
  FakePlatform platform;
  // With the log file never created, the scripted exit code 7 must still come back, and no log may
  // appear.
  platform.log_creation_fails = true;
  platform.script_next_installer({{}, 7});
  std::vector<char> bytes{'M', 'Z'};
  SupportLog log(platform);
  const std::int32_t code =
      run_payload_and_wait(platform, testing::payload_of(bytes, "0"), "/S", &log);
  log.close();
  EXPECT_EQ(code, 7);
  EXPECT_FALSE(platform.log_contents(log_path));
}

}  // namespace
}  // namespace nyxol::core
