// The direct handover end to end: the setup executable is started the way a user or a script
// starts it, and what reaches the payload installer, what the machine looks like afterwards and
// the setup's exit code are checked. Two builds of the setup take part: the real one with the
// stand-in installer, and one whose payload only records what it was given (payload_probe.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include "platform/posix/child_process.h"
#endif

#include "core/facts.h"
#include "core/registry_text.h"
#include "sandboxed_setup_test.h"

namespace nyxol::handover {
namespace {
namespace fs = std::filesystem;

constexpr const char* webview_variables[] = {
    "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_USER_DATA_FOLDER",
    "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",    "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
    "WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",     "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER",
    "WEBVIEW2_CHANNEL_SEARCH_KIND",          "WEBVIEW2_RELEASE_CHANNELS",
};

bool wait_until_gone(const fs::path& path) {
  for (int i = 0; i < 300 && fs::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return !fs::exists(path);
}

class HandoverTest : public SandboxedSetupTest {
 protected:
  fs::path record_file() const { return sandbox / "record.txt"; }
  std::map<std::string, std::string> record() const { return read_record(record_file()); }

  // Starts a setup with this argument tail and waits for it.
  std::optional<std::int32_t> run(const std::string& setup, const std::string& tail) {
    return run_program(platform, native_path(setup), tail);
  }
};

TEST_F(HandoverTest, TheTailReachesThePayloadUnchangedAndItsExitCodeIsTheSetups) {
  const std::string folder = (sandbox / "Nyxol Launcher Games").string();
  struct Case {
    std::string tail;
    std::int32_t exit_code;
  };
  const Case cases[] = {
      {"/S /D=" + folder, 0},
      {"/S /EXIT=7 /NODESKTOP /D=" + folder, 7},
      {"/S   /EXIT=2", 2},
      {"", 0},                 // no switches and no web view: the payload's own wizard
      {"/UPDATE /EXIT=3", 3},  // update mode without a web view
      {"/s /EXIT=4 \"quoted\"", 4},
      {"/S /D=" + folder + " Игры 遊戲", 0},  // text beyond ASCII survives both conversions
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    fs::remove(record_file());
    EXPECT_EQ(run(probe_setup, c.tail), c.exit_code) << log();
    auto seen = record();
    ASSERT_FALSE(seen.empty()) << "the payload did not run\n" << log();
    EXPECT_EQ(seen["arguments"], c.tail);
  }
}

TEST_F(HandoverTest, ThePayloadRunsFromAPrivateFolderThatIsGoneAfterwards) {
  ASSERT_EQ(run(probe_setup, "/S"), 0);
  const fs::path program = record()["program"];
  const fs::path folder = program.parent_path();
  EXPECT_EQ(folder.parent_path(), fs::path(platform.temp_folder()));
  EXPECT_EQ(folder.filename().string().rfind("NyxolLauncherSetup-", 0), 0u) << folder;
  EXPECT_EQ(program.filename(), "nyxol-launcher-installer.exe");
  EXPECT_FALSE(fs::exists(program));
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(HandoverTest, ThePayloadInheritsNoneOfTheWebViewVariables) {
  for (const char* name : webview_variables) environment.set(name, "inherited-by-mistake");
  environment.set("NYXOL_UNRELATED", "kept");
  ASSERT_EQ(run(probe_setup, "/S"), 0);
  auto seen = record();
  for (const char* name : webview_variables) EXPECT_EQ(seen[name], "<unset>") << name;
}

TEST_F(HandoverTest, AnUnwritableTemporaryFolderGivesExitCode1AndStartsNothing) {
  const fs::path not_a_folder = sandbox / "temp-is-a-file";
  std::ofstream(not_a_folder) << "x";
  environment.set_temp_folder(native_path(not_a_folder.string()));
  EXPECT_EQ(run(probe_setup, "/S /EXIT=5"), 1);
  EXPECT_FALSE(fs::exists(record_file()));
}

// The real stand-in installer: installs into a folder with blanks, registers, and its uninstaller
// takes all of it away again.
TEST_F(HandoverTest, ASilentInstallLandsInTheGivenFolderAndRegisters) {
  const fs::path folder = sandbox / "Nyxol Launcher Games";
  const std::string native_folder = native_path(folder.string());
  ASSERT_EQ(run(real_setup, "/S /NODESKTOP /D=" + native_folder), 0);
  EXPECT_TRUE(fs::is_regular_file(folder / launcher_file_name));

  auto existing = core::read_existing_install(platform);
  ASSERT_TRUE(existing);
  EXPECT_EQ(existing->dir, native_folder);
  EXPECT_FALSE(existing->version.empty());
  EXPECT_EQ(core::read_registry_text(platform, core::product_key, ""), native_folder);

  ASSERT_EQ(run_program(platform, native_path((folder / uninstaller_file_name).string()), "/S"), 0);
  // The NSIS uninstaller finishes from a copy of itself, after the first one has ended.
  EXPECT_TRUE(wait_until_gone(folder));
  EXPECT_FALSE(core::read_registry_text(platform, core::uninstall_key, "DisplayVersion"));
  EXPECT_FALSE(core::read_registry_text(platform, core::product_key, ""));
  for (const fs::path& shortcut : shortcut_files(sandbox))
    EXPECT_FALSE(fs::exists(shortcut)) << shortcut;
}

#ifndef _WIN32
// Starts a program as a parent that leaves SIGCHLD ignored does (some launchers and shells): the
// program inherits that setting.
std::optional<std::int32_t> run_with_child_signal_ignored(const std::string& program,
                                                          const std::string& tail) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGCHLD, SIG_IGN);
    const char* argv[] = {program.c_str(), tail.c_str(), nullptr};
    ::execv(program.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
  }
  return posix::wait_for_exit(pid);
}

TEST_F(HandoverTest, AnInheritedIgnoredChildSignalDoesNotLoseThePayloadsExitCode) {
  EXPECT_EQ(run_with_child_signal_ignored(probe_setup, "/S /EXIT=7"), 7);
  const fs::path program = record()["program"];
  ASSERT_FALSE(program.empty()) << "the payload did not run";
  EXPECT_FALSE(fs::exists(program.parent_path()));
}

// (The NSIS stand-in still ends with 0 when it cannot make its folder, so this runs on Linux only.)
TEST_F(HandoverTest, AFailingInstallersCodeComesThrough) {
  // A folder that cannot be made: below a file.
  std::ofstream(sandbox / "a-file") << "x";
  const std::string impossible = native_path((sandbox / "a-file" / "Nyxol").string());
  auto code = run(real_setup, "/S /D=" + impossible);
  ASSERT_TRUE(code);
  EXPECT_NE(*code, 0);
  EXPECT_FALSE(core::read_registry_text(platform, core::uninstall_key, "DisplayVersion"));
}
#endif

}  // namespace
}  // namespace nyxol::handover
