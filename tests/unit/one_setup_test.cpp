// One setup of a user at a time: what a second one does, window or silent.
#include "core/one_setup.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"

namespace nyxol::core {
namespace {

using namespace std::chrono_literals;
using testing::FakePlatform;

TEST(OneSetup, ASecondSetupShowsTheFirstOrWaitsForItWithinTheBound) {
  const struct {
    const char* what;
    bool silent;
    bool other_running;
    std::optional<std::chrono::milliseconds> other_ends_after;
    bool other_window;
    Turn turn;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<std::string> shown;
  } cases[] = {
      {"alone, window", false, false, {}, false, Turn::ours, {0ms}, {}},
      {"alone, silent", true, false, {}, false, Turn::ours, {0ms}, {}},
      {"second window setup", false, true, {}, true, Turn::shown_other, {0ms}, {"NyxolLauncher"}},
      {"second window setup, the first has no window",
       false,
       true,
       {},
       false,
       Turn::shown_other,
       {0ms},
       {}},
      {"second silent setup, the first ends in time",
       true,
       true,
       60s,
       true,
       Turn::ours,
       {0ms, silent_setup_wait},
       {}},
      {"second silent setup, the first outlasts the bound",
       true,
       true,
       {},
       true,
       Turn::gave_up,
       {0ms, silent_setup_wait},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    platform.setup_lock_held_elsewhere = c.other_running;
    platform.setup_lock_held_for = c.other_ends_after;
    platform.other_setup_window = c.other_window;
    EXPECT_EQ(take_turn(platform, c.silent, nullptr), c.turn);
    EXPECT_EQ(platform.setup_lock_waits(), c.waits);
    EXPECT_EQ(platform.windows_shown(), c.shown);
  }
}

// A setup killed while its payload installer runs lets the lock go, but its installer is still
// at work: a window setup leaves it alone and ends, a silent one waits for it within the bound.
TEST(OneSetup, AKilledSetupsInstallerStillRunningCountsAsAnotherSetup) {
  const std::string folder =
      "C:\\Users\\ana\\AppData\\Local\\Temp\\NyxolLauncherSetup-abcdefgh2345";
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "window");
    FakePlatform platform;
    platform.add_directory(folder);
    platform.add_file(folder + "\\nyxol-launcher-installer.exe", 1, 0);
    platform.folders_in_use.insert(folder);
    EXPECT_EQ(take_turn(platform, silent, nullptr), silent ? Turn::gave_up : Turn::shown_other);
    std::chrono::milliseconds waited{0};
    for (const auto sleep : platform.sleeps()) waited += sleep;
    EXPECT_EQ(waited, silent ? std::chrono::milliseconds(silent_setup_wait) : 0ms);
    EXPECT_TRUE(platform.exists(folder + "\\nyxol-launcher-installer.exe"));
  }
  // Once it has ended, the folder goes and the setup runs.
  FakePlatform platform;
  platform.add_directory(folder);
  platform.add_file(folder + "\\nyxol-launcher-installer.exe", 1, 0);
  EXPECT_EQ(take_turn(platform, true, nullptr), Turn::ours);
  EXPECT_FALSE(platform.exists(folder));
}

// A lock that cannot be made (a dangling link, a read-only data folder) is no other setup: both
// kinds of setup go on at once and say why in the log.
TEST(OneSetup, ALockThatCannotBeMadeLetsTheSetupGoOn) {
  for (const bool silent : {false, true}) {
    FakePlatform platform;
    platform.setup_lock_error = "/home/ana/.local/share/NyxolLauncherSetup/.lock: Read-only";
    {
      SupportLog log(platform);
      EXPECT_EQ(take_turn(platform, silent, &log), Turn::ours);
    }
    EXPECT_EQ(platform.setup_lock_waits(), std::vector<std::chrono::milliseconds>{0ms});
    EXPECT_TRUE(platform.windows_shown().empty());
    EXPECT_NE(platform.log_contents(platform.temp + "\\NyxolLauncherSetup.log")
                  .value_or("")
                  .find("the setup lock could not be made, going on without it: "
                        "/home/ana/.local/share/NyxolLauncherSetup/.lock: Read-only"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace nyxol::core
