// The Linux stand-in installer as the setup runs it: a separate process with one argument text,
// in a private home with its own registry store, menu and desktop folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_run.h"
#include "platform/posix/registry_store.h"
#include "registration.h"
#include "temp_folder.h"

namespace nyxol::payload {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;
using testing::run_child;

// These paths come from the build: the installer under test, the launcher it should unpack, and a
// file holding that launcher's byte size as decimal text.
const fs::path installer_file = NYXOL_TEST_INSTALLER;
const fs::path launcher_file = NYXOL_TEST_LAUNCHER;
const fs::path launcher_size_file = NYXOL_TEST_LAUNCHER_SIZE_FILE;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LinuxInstallerTest : public ::testing::Test {
 protected:
  fs::path home() const { return temp_ / "home"; }
  fs::path folder() const { return temp_ / "Some Folder"; }
  // The menu shortcut sits under the XDG_DATA_HOME that run sets, and the desktop shortcut under
  // HOME.
  fs::path menu_shortcut() const { return temp_ / "data/applications/nyxol-launcher.desktop"; }
  fs::path desktop_shortcut() const { return home() / "Desktop/nyxol-launcher.desktop"; }
  // This is the registry store the installer writes, under the XDG_CONFIG_HOME that run sets. Each
  // call builds a fresh store object, so it reflects what a child process wrote.
  posix::RegistryStore store() const {
    return posix::RegistryStore(temp_ / "config/nyxol-registry/HKCU");
  }

  // Gives the value as text, or nullopt when the key or value is missing.
  std::optional<std::string> registry_text(std::string_view key, std::string_view name) const {
    auto value = store().read_value(key, name);
    return value ? std::optional(value->as_text()) : std::nullopt;
  }

  // No display, so that nothing can open a window by accident.
  ChildResult run(const fs::path& program, const std::vector<std::string>& arguments) const {
    // Only HOME is created in advance; every other folder is left for the child to make.
    fs::create_directories(home());
    return run_child(program, arguments,
                     {{"HOME", home().string()},
                      {"XDG_CONFIG_HOME", (temp_ / "config").string()},
                      {"XDG_DATA_HOME", (temp_ / "data").string()},
                      {"DISPLAY", std::nullopt},
                      {"WAYLAND_DISPLAY", std::nullopt}});
  }

  // The whole argument text goes in as a single argv entry.
  ChildResult install(const std::string& argument_text) const {
    return run(installer_file, {argument_text});
  }

  nyxol::testing::TempFolder temp_;
};

// Holds the switches for one silent install and whether the menu and desktop shortcuts should
// exist afterwards.
struct ShortcutCase {
  const char* switches;
  bool menu;
  bool desktop;
};

class SilentInstallTest : public LinuxInstallerTest,
                          public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(SilentInstallTest, InstallsRegistersAndCreatesTheShortcutsNotSkipped) {
  const ShortcutCase& c = GetParam();
  // /D= comes last and the folder name contains a blank, so the folder has to be taken as the rest
  // of the text, blank included.
  const ChildResult result = install(std::string(c.switches) + " /D=" + folder().string());
  ASSERT_EQ(result.exit_code, 0) << result.error_output;

  const std::string launcher = read_file(folder() / "nyxol-launcher");
  EXPECT_EQ(launcher, read_file(launcher_file));
  // The size file holds only the decimal number, with no line end, so it compares equal to
  // to_string of the unpacked size.
  EXPECT_EQ(std::to_string(launcher.size()), read_file(launcher_size_file));
  EXPECT_NE(fs::status(folder() / "nyxol-launcher").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_TRUE(fs::exists(folder() / "uninstall"));

  EXPECT_EQ(registry_text(core::uninstall_key, "DisplayVersion"), NYXOL_TEST_VERSION);
  EXPECT_EQ(registry_text(core::uninstall_key, "InstallLocation"), folder().string());
  // The product key's default value, with an empty name, also records the folder.
  EXPECT_EQ(registry_text(core::product_key, ""), folder().string());

  // Each shortcut must start the installed launcher by its quoted absolute path.
  const std::string exec_line = "\nExec=\"" + (folder() / "nyxol-launcher").string() + "\"\n";
  EXPECT_EQ(fs::exists(menu_shortcut()), c.menu);
  EXPECT_EQ(fs::exists(desktop_shortcut()), c.desktop);
  // This checks the contents of only the shortcuts that should exist; the ones that should be
  // missing were checked just above.
  for (const auto& [wanted, shortcut] :
       {std::pair{c.menu, menu_shortcut()}, std::pair{c.desktop, desktop_shortcut()}}) {
    if (wanted) {
      EXPECT_NE(read_file(shortcut).find(exec_line), std::string::npos) << shortcut;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SilentInstallTest,
    ::testing::Values(ShortcutCase{"/S", true, true}, ShortcutCase{"/S /NODESKTOP", true, false},
                      ShortcutCase{"/S /NOSTARTMENU", false, true},
                      ShortcutCase{"/S /NODESKTOP /NOSTARTMENU", false, false}),
    [](const auto& info) {
      // Names each case after its expected shortcuts, for example "MenuNoDesktop".
      return std::string(info.param.menu ? "Menu" : "NoMenu") +
             (info.param.desktop ? "Desktop" : "NoDesktop");
    });

TEST_F(LinuxInstallerTest, ArgumentsGivenSeparatelyAreJoinedWithBlanks) {
  const std::string dir = folder().string();
  // Splitting the folder at its last blank makes the path span two argv entries. The folder is
  // found only if the installer rejoins them with one blank.
  const size_t blank = dir.rfind(' ');
  const ChildResult result =
      run(installer_file, {"/S", "/D=" + dir.substr(0, blank), dir.substr(blank + 1)});
  ASSERT_EQ(result.exit_code, 0) << result.error_output;
  EXPECT_TRUE(fs::exists(folder() / "nyxol-launcher"));
}

TEST_F(LinuxInstallerTest, UpdateReplacesTheLauncherInTheRegisteredFolderAndKeepsShortcutChoices) {
  ASSERT_EQ(install("/S /NODESKTOP /D=" + folder().string()).exit_code, 0);
  // Deleting the launcher and overwriting the menu shortcut lets the test see that the update
  // rewrites both.
  fs::remove(folder() / "nyxol-launcher");
  std::ofstream(menu_shortcut()) << "left from before\n";

  // There is no /D, so the update must find the folder through the registration.
  const ChildResult result = install("/S /UPDATE");
  ASSERT_EQ(result.exit_code, 0) << result.error_output;
  EXPECT_EQ(read_file(folder() / "nyxol-launcher"), read_file(launcher_file));
  // temp/data/... is the default folder under XDG_DATA_HOME, as the next test shows.
  EXPECT_FALSE(fs::exists(temp_ / "data/NyxolLauncher")) << "the default folder was used";
  EXPECT_NE(read_file(menu_shortcut()).find("Exec="), std::string::npos)
      << "shortcut not refreshed";
  // The desktop shortcut skipped at the first install is still absent, so the earlier choice was
  // kept.
  EXPECT_FALSE(fs::exists(desktop_shortcut()));
  EXPECT_EQ(registry_text(core::uninstall_key, "InstallLocation"), folder().string());
}

TEST_F(LinuxInstallerTest, WithNothingRegisteredAnUpdateIsAFirstInstallInTheDataFolder) {
  // With nothing registered, the update goes to the default data folder and creates both
  // shortcuts.
  const ChildResult result = install("/S /UPDATE");
  ASSERT_EQ(result.exit_code, 0) << result.error_output;
  EXPECT_TRUE(fs::exists(temp_ / "data/NyxolLauncher/nyxol-launcher"));
  EXPECT_EQ(registry_text(core::uninstall_key, "InstallLocation"),
            (temp_ / "data/NyxolLauncher").string());
  EXPECT_TRUE(fs::exists(menu_shortcut()));
  EXPECT_TRUE(fs::exists(desktop_shortcut()));
}

TEST_F(LinuxInstallerTest, UninstallerLeavesNothingBehind) {
  ASSERT_EQ(install("/S /D=" + folder().string()).exit_code, 0);
  // The uninstaller runs from inside the folder it removes, yet the folder itself must be gone
  // afterwards.
  const ChildResult result = run(folder() / "uninstall", {"/S"});
  ASSERT_EQ(result.exit_code, 0) << result.error_output;
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_FALSE(fs::exists(menu_shortcut()));
  EXPECT_FALSE(fs::exists(desktop_shortcut()));
  // All three registry keys are removed.
  EXPECT_FALSE(store().key_exists(core::uninstall_key));
  EXPECT_FALSE(store().key_exists(core::product_key));
  EXPECT_FALSE(store().key_exists(core::vendor_key));
}

TEST_F(LinuxInstallerTest, UninstallerKeepsTheUsersOwnFilesAndWhatBelongsToAnotherInstallation) {
  ASSERT_EQ(install("/S /D=" + folder().string()).exit_code, 0);
  // This file was not placed by the installer and must survive the uninstall.
  std::ofstream(folder() / "notes.txt") << "mine\n";
  // A later installation elsewhere owns the registration and the shortcuts now.
  ASSERT_EQ(install("/S /D=" + (temp_ / "Other Folder").string()).exit_code, 0);

  const ChildResult result = run(folder() / "uninstall", {"/S"});
  ASSERT_EQ(result.exit_code, 0) << result.error_output;
  EXPECT_FALSE(fs::exists(folder() / "nyxol-launcher"));
  EXPECT_EQ(read_file(folder() / "notes.txt"), "mine\n");
  // The shortcuts and registration now point at the second folder, so uninstalling the first one
  // leaves them alone.
  EXPECT_TRUE(fs::exists(menu_shortcut()));
  EXPECT_TRUE(fs::exists(desktop_shortcut()));
  EXPECT_EQ(registry_text(core::uninstall_key, "InstallLocation"),
            (temp_ / "Other Folder").string());
}

// Describes one run that must be refused, with a part of the stderr message expected to explain
// why.
struct RefusalCase {
  const char* name;
  const char* program;  // "installer" or "uninstaller"
  const char* argument_text;
  const char* message_part;
};

class RefusalTest : public LinuxInstallerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, SaysWhyOnStderrAndChangesNothing) {
  const RefusalCase& c = GetParam();
  fs::path program = installer_file;
  // The uninstaller case first needs a real installation to refuse to remove.
  if (std::string_view(c.program) == "uninstaller") {
    ASSERT_EQ(install("/S /D=" + folder().string()).exit_code, 0);
    program = folder() / "uninstall";
  }
  // Records the launcher's bytes before the refused run, so an uninstaller refusal can be shown to
  // leave the file untouched.
  const auto before = fs::exists(folder()) ? read_file(folder() / "nyxol-launcher") : "";

  const ChildResult result = run(program, {c.argument_text});
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.error_output.find(c.message_part), std::string::npos) << result.error_output;
  // A refused installer leaves no folder and no registration. A refused uninstaller leaves both
  // the launcher and the uninstall key.
  if (program == installer_file) {
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_FALSE(store().key_exists(core::uninstall_key));
  } else {
    EXPECT_EQ(read_file(folder() / "nyxol-launcher"), before);
    EXPECT_TRUE(store().key_exists(core::uninstall_key));
  }
}

// Without /S the installer needs a window, so with no display it refuses; when a folder is given
// without /S, the message mentions /S; a relative /D is refused with a message mentioning
// "absolute"; and the uninstaller's question also needs a display.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        RefusalCase{"WizardWithoutDisplay", "installer", "", "no display"},
        RefusalCase{"WizardWithFolderWithoutDisplay", "installer", "/NODESKTOP /D=/tmp/x", "/S"},
        RefusalCase{"RelativeFolder", "installer", "/S /D=Some Folder", "absolute"},
        RefusalCase{"UninstallQuestionWithoutDisplay", "uninstaller", "", "no display"}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy of the shell stands in for a running launcher: its image is the launcher's file.
class RunningLauncherTest : public LinuxInstallerTest,
                            public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// Replaces the installed launcher with a copy of /bin/sh, starts it running a script, and then
// installs over it again.
TEST_P(RunningLauncherTest, IsAskedToEndBeforeItsFileIsReplaced) {
  const auto& [script, expected_code] = GetParam();
  ASSERT_EQ(install("/S /D=" + folder().string()).exit_code, 0);
  const fs::path launcher = folder() / "nyxol-launcher";
  fs::copy_file("/bin/sh", launcher, fs::copy_options::overwrite_existing);
  const pid_t pid = fork();
  if (pid == 0) {
    // Its own process group and no share in the test's output, so nothing it starts outlives
    // the test or holds the test runner's pipes open.
    setpgid(0, 0);
    const int null_device = open("/dev/null", O_RDWR);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null_device, stream);
    // The script passed with -c decides whether the process ends when it receives SIGTERM.
    execl(launcher.c_str(), "nyxol-launcher", "-c", script, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Running once its image is the launcher's file.
  const fs::path image = fs::path("/proc") / std::to_string(pid) / "exe";
  bool started = false;
  for (int i = 0; i < 100 && !started; ++i) {
    std::error_code error;
    started = fs::read_symlink(image, error) == launcher;
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!started) {
    // The negative pid signals the whole process group, including any sleep the shell started.
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the stand-in for a running launcher did not start";
  }

  const ChildResult result = install("/S /D=" + folder().string());
  EXPECT_EQ(result.exit_code, expected_code) << result.error_output;
  // The launcher file is replaced only when the install succeeds.
  EXPECT_EQ(read_file(launcher) == read_file(launcher_file), expected_code == 0);
  // When the process ignored the request, the test ends it itself. That is why SIGKILL is expected
  // in that case instead of SIGTERM.
  if (expected_code != 0) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), expected_code == 0 ? SIGTERM : SIGKILL);
  // Clears any leftover group members, such as a sleep the shell started that is still running.
  kill(-pid, SIGKILL);
}

// The first script has no trap, so the shell ends on SIGTERM and the install succeeds. The second
// ignores TERM, and the install is expected to exit with code 3 and leave the file as it was.
INSTANTIATE_TEST_SUITE_P(Launchers, RunningLauncherTest,
                         ::testing::Values(std::pair{"sleep 30; :", 0},
                                           std::pair{"trap '' TERM; while :; do sleep 0.1; done",
                                                     3}),
                         [](const auto& info) {
                           return std::string(info.param.second == 0 ? "EndsWhenAsked"
                                                                     : "IgnoresTheRequest");
                         });

}  // namespace
}  // namespace nyxol::payload
