// What killed setups left in the temporary folder is removed, and nothing else.
#include "core/stale_payloads.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"

namespace nyxol::core {
namespace {

using testing::FakePlatform;

// The fake platform's folders all lie in this temporary folder.
constexpr char temp[] = "C:\\Users\\ana\\AppData\\Local\\Temp";

std::string in_temp(const std::string& name) { return std::string(temp) + "\\" + name; }

// locked_elsewhere marks a folder whose lock another process holds, and installer_running marks a
// folder still in use by its payload installer. Going by the cases, a folder is removed only when
// all of these hold: its suffix after "NyxolLauncherSetup-" mixes letters and digits, it holds
// nothing but .lock and the installer, and neither mark is set. A suffix of letters only
// ("webview"), of digits only ("4242"), or with a dot is kept.
TEST(StalePayloads, OnlyFreeFoldersOfOurNamingHoldingOnlyOurFilesAreRemoved) {
  const struct {
    const char* what;
    std::string folder;
    std::vector<std::string> files;
    bool locked_elsewhere;
    bool removed;
    bool installer_running = false;
  } cases[] = {
      {"left by a killed setup",
       "NyxolLauncherSetup-abcdefgh2345",
       {".lock", "nyxol-launcher-installer.exe"},
       false,
       true},
      {"the POSIX form of the name", "NyxolLauncherSetup-aB3xY9", {".lock"}, false, true},
      {"killed before its lock was made", "NyxolLauncherSetup-abcdefgh2345", {}, false, true},
      {"its setup is still running",
       "NyxolLauncherSetup-abcdefgh2345",
       {".lock", "nyxol-launcher-installer.exe"},
       true,
       false},
      {"its setup was killed, its payload installer still runs",
       "NyxolLauncherSetup-abcdefgh2345",
       {".lock", "nyxol-launcher-installer.exe"},
       false,
       false,
       true},
      {"something else inside",
       "NyxolLauncherSetup-abcdefgh2345",
       {".lock", "nyxol-launcher-installer.exe", "notes.txt"},
       false,
       false},
      {"the web view's data folder", "NyxolLauncherSetup-webview", {".lock"}, false, false},
      {"the older naming by process id",
       "NyxolLauncherSetup-4242",
       {"nyxol-launcher-installer.exe"},
       false,
       false},
      {"another program's folder", "OtherSetup-abcdefgh2345", {".lock"}, false, false},
      {"a name with other characters", "NyxolLauncherSetup-abc.ef", {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    const std::string folder = in_temp(c.folder);
    platform.add_directory(folder);
    // Each file is one byte with time 0. Only the file names matter to the removal.
    for (const std::string& file : c.files) platform.add_file(folder + "\\" + file, 1, 0);
    if (c.locked_elsewhere) platform.folders_locked_elsewhere.insert(folder);
    if (c.installer_running) platform.folders_in_use.insert(folder);
    // The second argument is left null here.
    remove_stale_payload_folders(platform, nullptr);
    // The folder and every file in it share one outcome: either all of them are gone or all are
    // kept.
    EXPECT_EQ(platform.exists(folder), !c.removed);
    for (const std::string& file : c.files)
      EXPECT_EQ(platform.exists(folder + "\\" + file), !c.removed) << file;
  }
}

}  // namespace
}  // namespace nyxol::core
