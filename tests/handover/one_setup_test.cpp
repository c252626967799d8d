// One setup of a user at a time, with the real setup and a payload that waits where the test asks
// (Linux, and Windows under Wine): a second silent setup waits for the first one's end and then
// runs; a second one with no switches leaves the first alone and ends; and what killed setups left
// in the temporary folder is cleared at the next start, and nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/one_setup.h"
#include "sandboxed_setup_test.h"

namespace nyxol::handover {
namespace {

using OneSetup = SandboxedSetupTest;

// Starts a setup with this argument tail without waiting for it.
std::unique_ptr<platform::ChildProcess> start_setup(NativePlatform& platform,
                                                    const std::string& tail) {
  const std::string program = native_path(probe_setup);
  auto child = platform.spawn({program, tail, "\"" + program + "\" " + tail});
  return child ? std::move(*child) : nullptr;
}

// Waits until `ready` holds; the setups' own progress decides, never a time.
template <class Ready>
bool wait_for(Ready ready) {
  for (int i = 0; i < 6000 && !ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ready();
}

TEST_F(OneSetup, ASecondSetupWaitsOrEndsWhileTheFirstRunsItsPayload) {
  const fs::path release = sandbox / "release-first";
  const std::string first_tail = "/S /HOLD=" + native_path(release.string());
  auto first = start_setup(platform, first_tail);
  ASSERT_TRUE(first);
  ASSERT_TRUE(wait_for([&] {
    return read_record(sandbox / "record.txt")["arguments"] == first_tail;
  })) << "the first setup's payload did not start";

  // Without switches (and with no web view here) a second setup leaves the first alone.
  EXPECT_EQ(run_program(platform, native_path(probe_setup), "/EXIT=6"), 0);
  EXPECT_EQ(read_record(sandbox / "record.txt")["arguments"], first_tail);
  EXPECT_NE(log().find("another setup is running"), std::string::npos) << log();

  // A silent one waits for the first run's end, then runs its own.
  auto second = start_setup(platform, "/S /EXIT=3");
  ASSERT_TRUE(second);
  ASSERT_TRUE(wait_for([&] { return log().find("waiting up to") != std::string::npos; })) << log();
  EXPECT_EQ(read_record(sandbox / "record.txt")["arguments"], first_tail);
  std::ofstream(release) << "go";
  EXPECT_EQ(first->wait(), 0);
  EXPECT_EQ(second->wait(), 3);
  EXPECT_EQ(read_record(sandbox / "record.txt")["arguments"], "/S /EXIT=3");
}

TEST_F(OneSetup, PayloadFoldersLeftByKilledSetupsAreClearedAndNothingElse) {
  // The random part of a payload folder's name: six letters and digits on Linux, twelve on
  // Windows.
#ifdef _WIN32
  const std::string random = "abcdefgh2345";
#else
  const std::string random = "aB3xY9";
#endif
  const fs::path left = temp / ("NyxolLauncherSetup-" + random);
  const fs::path in_use = temp / ("NyxolLauncherSetup-" + std::string(random.size(), 'q'));
  const fs::path with_more = temp / ("NyxolLauncherSetup-" + std::string(random.size(), 'm'));
  const fs::path webview = temp / "NyxolLauncherSetup-webview";
  for (const fs::path& folder : {left, in_use, with_more, webview}) {
    fs::create_directories(folder);
    // Private, as the setup makes them (Linux: 0700).
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(folder / "nyxol-launcher-installer.exe") << "MZ left behind";
    std::ofstream(folder / ".lock");
  }
  std::ofstream(with_more / "notes.txt") << "not the setup's";
  // A setup still running holds its folder's lock.
  auto held = platform.lock_folder(native_path(in_use.string()));
  ASSERT_TRUE(held);

  // A window setup (no web view here, so it would hand over) ends at once, since a payload
  // installer of another setup is still at work.
  ASSERT_EQ(run_program(platform, native_path(probe_setup), ""), 0) << log();
  EXPECT_NE(log().find("a payload installer of another setup is still running"), std::string::npos)
      << log();
  EXPECT_FALSE(fs::exists(left)) << log();
  EXPECT_NE(log().find("removed the payload folder of a setup that is gone"), std::string::npos);
  for (const fs::path& kept : {in_use, with_more, webview})
    EXPECT_TRUE(fs::exists(kept / "nyxol-launcher-installer.exe")) << kept;
}

}  // namespace
}  // namespace nyxol::handover
