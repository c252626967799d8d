/*
 * Exercises the POSIX platform layer on the real system: joining and reading back command lines,
 * the locale-to-language choice, the /proc-based process list, child processes with their exit
 * codes and environment, private folders, files, the file-backed registry and the setup lock. It
 * also covers removal of payload folders left in a shared temporary folder and the start of an
 * embedded payload. Tests build their inputs inside TempFolder folders and change environment
 * variables only through ScopedEnvironment, which puts them back when it goes out of scope. Many
 * cases start small scripts made by write_script and read back what those scripts wrote beside
 * themselves. Cases that need root either skip or take another route when geteuid is not zero.
 */
#include "platform/posix/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "base/text.h"
#include "core/payload_process.h"
#include "core/sha256.h"
#include "core/stale_payloads.h"
#include "platform/posix/child_process.h"
#include "platform/posix/command_line.h"
#include "platform/posix/private_folder.h"
#include "platform/posix/process_list.h"
#include "platform/posix/ui_language.h"
#include "spawn_helpers.h"
#include "temp_folder.h"

namespace nyxol::posix {
namespace {
namespace fs = std::filesystem;
using nyxol::testing::await_file;
using nyxol::testing::read_file;
using nyxol::testing::TempFolder;
using nyxol::testing::write_script;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
 public:
  void set(const char* name, const char* value) {
    // Only the first set of a name saves the old value; if a second set saved again, the
    // destructor would restore the test's own earlier value instead of the original.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // A variable that was absent is saved as nullopt, so the destructor unsets it again rather
      // than leaving it set to an empty string.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // A null value unsets the variable, which lets table cases describe an absent variable with
    // nullptr, as the folder cases do.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Restores every name this object touched, in the map's alphabetical order; variables changed
  // without going through set are left as they are.
  ~ScopedEnvironment() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  // Keyed by variable name; nullopt marks a variable that did not exist before the first set.
  std::map<std::string, std::optional<std::string>> saved_;
};

// lstat reports a symlink's own mode rather than its target's; if it fails, the zero-initialised
// struct yields 0. The 07777 mask drops the file-type bits, so results compare directly with
// values like 0700u.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// ---- Command line ----

TEST(PosixCommandLine, ArgumentsAreJoinedBehindTheQuotedProgramPath) {
  struct Case {
    std::vector<std::string> argv;
    std::string line;
  };
  // Only the program path is quoted; each argument follows after one space unquoted. So
  // "/D=/home/ana/My" and "Games" become the same text as one argument holding a space, and an
  // empty argv gives an empty line.
  const Case cases[] = {
      {{"/opt/setup"}, "\"/opt/setup\""},
      {{"/opt/my setup/setup", "/S"}, "\"/opt/my setup/setup\" /S"},
      {{"./setup", "/S", "/D=/home/ana/Nyxol Launcher"},
       "\"./setup\" /S /D=/home/ana/Nyxol Launcher"},
      {{"setup", "/S", "/D=/home/ana/My", "Games"}, "\"setup\" /S /D=/home/ana/My Games"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(join_command_line(c.argv), c.line);
}

// The real thing: a program started with arguments reads back the tail it was given.
TEST(PosixCommandLine, AStartedProgramReadsItsOwnTail) {
  TempFolder temp;
  ScopedEnvironment env;
  const fs::path out = temp / "tail.txt";
  // The probe inherits this variable and writes the tail it read back into that file.
  env.set("NYXOL_PROBE_OUT", out.c_str());
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  // The Cyrillic case checks that non-ASCII bytes pass through the start and the read-back
  // unchanged.
  const Case cases[] = {
      {{}, ""},
      {{"/S", "/D=/home/ana/Nyxol Launcher"}, "/S /D=/home/ana/Nyxol Launcher"},
      {{"/UPDATE", "/D=/srv/Игры", "x"}, "/UPDATE /D=/srv/Игры x"},
  };
  for (const Case& c : cases) {
    // Removing the previous case's output first keeps a probe that writes nothing from passing on
    // the last case's text.
    fs::remove(out);
    const auto child = spawn_process({NYXOL_COMMAND_LINE_PROBE, c.arguments, {}, false, {}});
    ASSERT_TRUE(child);
    ASSERT_EQ(wait_for_exit(*child), 0);
    EXPECT_EQ(read_file(out), c.tail);
  }
}

// ---- Interface language ----

TEST(PosixUiLanguage, FirstSetLocaleVariableDecides) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::uint16_t lang_id;
  };
  // The table fixes the precedence: a non-empty LANGUAGE decides (its first entry), an empty one
  // is skipped, then LC_ALL, then LC_MESSAGES, then LANG. C, POSIX, an unknown language and no
  // variables at all all give 0x0409.
  const Case cases[] = {
      {{}, 0x0409},
      {{{"LANG", "ru_RU.UTF-8"}}, 0x0419},
      {{{"LANG", "ru"}}, 0x0419},
      {{{"LANG", "uz_UZ.UTF-8@cyrillic"}}, 0x0443},
      {{{"LANG", "de_DE.UTF-8"}}, 0x0407},
      {{{"LANG", "C.UTF-8"}}, 0x0409},
      {{{"LANG", "POSIX"}}, 0x0409},
      {{{"LANGUAGE", "ru:en"}, {"LANG", "en_US.UTF-8"}}, 0x0419},
      {{{"LANGUAGE", ""}, {"LC_ALL", "ru_UA.UTF-8"}, {"LANG", "en_US.UTF-8"}}, 0x0419},
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, 0x0409},
      {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}}, 0x0419},
      {{{"LANG", "xx_YY"}}, 0x0409},
  };
  for (const Case& c : cases) {
    // The lookup stands in for getenv, so the choice is tested without touching the process
    // environment.
    auto lookup = [&](std::string_view name) -> std::optional<std::string> {
      auto it = c.environment.find(std::string(name));
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    };
    // The failure note shows only the first entry's value, in the map's alphabetical order of
    // names.
    EXPECT_EQ(ui_language_from_locale(lookup), c.lang_id)
        << (c.environment.empty() ? "" : c.environment.begin()->second);
  }
}

// ---- Processes ----

TEST(PosixProcessList, NamesComeFromTheExecutableThenTheFirstArgumentThenTheCommandName) {
  // A fake /proc tree: the list is read from whatever folder is passed, so each way of finding a
  // name can be built by hand.
  TempFolder proc;
  fs::create_directories(proc / "101");
  fs::create_symlink("/opt/Nyxol/nyxol-launcher", proc / "101" / "exe");
  fs::create_directories(proc / "102");
  // The " (deleted)" suffix the kernel adds to a replaced executable's link is dropped, which is
  // why the expected list holds the name twice.
  fs::create_symlink("/opt/Nyxol/nyxol-launcher (deleted)", proc / "102" / "exe");
  fs::create_directories(proc / "103");
  // With no exe link the name is the base name of the first NUL-separated argument; the explicit
  // length of 31 keeps the embedded NULs, and the full name wins over the shorter comm.
  std::ofstream(proc / "103" / "cmdline") << std::string("/usr/bin/other-user-app\0--flag\0", 31);
  std::ofstream(proc / "103" / "comm") << "other-user-ap\n";
  fs::create_directories(proc / "104");
  // An empty cmdline, as kernel threads have, falls back to comm with its trailing newline
  // removed.
  std::ofstream(proc / "104" / "cmdline") << "";
  std::ofstream(proc / "104" / "comm") << "kthreadd\n";
  // "self" is not a numeric entry, so its link is not listed even though it names a program.
  fs::create_directories(proc / "self");
  fs::create_symlink("/usr/bin/not-a-process", proc / "self" / "exe");
  // A process folder with no files at all is skipped without an error.
  fs::create_directories(proc / "105");  // ended while being looked at

  auto names = running_image_names(proc.path());
  // Directory order is unspecified, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kthreadd", "nyxol-launcher", "nyxol-launcher",
                                             "other-user-app"}));
}

TEST(PosixProcessList, ARunningProgramIsListedUntilItEnds) {
  TempFolder temp;
  // A copy of sleep under the launcher's file name, so its exe link ends in that name.
  fs::copy_file("/bin/sleep", temp / "nyxol-launcher");
  const auto spawned = spawn_process({(temp / "nyxol-launcher").native(), {"30"}, {}, false, {}});
  ASSERT_TRUE(spawned);
  const pid_t child = *spawned;
  PosixPlatform platform(nullptr);
  auto names = platform.process_image_names();
  EXPECT_NE(std::find(names.begin(), names.end(), "nyxol-launcher"), names.end());
  // Other programs of that name may run on this machine: the end is seen through a view of the
  // system's process list that holds this child only.
  TempFolder own;
  // A one-entry process view: a symlink to this child's own /proc folder.
  fs::create_directory_symlink("/proc/" + std::to_string(child), own / std::to_string(child));
  EXPECT_EQ(running_image_names(own.path()), std::vector<std::string>{"nyxol-launcher"});
  ::kill(child, SIGKILL);
  // A child killed by a signal is reported as 128 plus the signal number.
  EXPECT_EQ(wait_for_exit(child), 128 + SIGKILL);
  // Once the child is reaped its /proc folder is gone, the symlink dangles, and the view lists
  // nothing.
  EXPECT_EQ(running_image_names(own.path()), std::vector<std::string>{});
}

class PosixSpawnTest : public ::testing::Test {
 protected:
  TempFolder temp;
  PosixPlatform platform{nullptr};
  // Records how many arguments it got and the first one, then exits with the code in EXIT_WITH.
  fs::path recorder = write_script(temp / "recorder",
                                   "printf '%s\\n%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/seen\"\n"
                                   "exit ${EXIT_WITH:-0}");
};

// The whole text arrives as a single argument; an empty text gives no argument at all ($# is 0),
// and quotes, $HOME, backticks and ; arrive literally, so no shell parses the text.
TEST_F(PosixSpawnTest, TheChildGetsTheArgumentTextAsOneArgument) {
  struct Case {
    std::string text;
    std::string seen;
  };
  const Case cases[] = {
      {"", "0\n"},
      {"/S", "1\n/S"},
      {"/S /NODESKTOP /D=/home/ana/Nyxol Launcher", "1\n/S /NODESKTOP /D=/home/ana/Nyxol Launcher"},
      {"/S \"quoted\" $HOME `id` ;", "1\n/S \"quoted\" $HOME `id` ;"},
  };
  for (const Case& c : cases) {
    auto child = platform.spawn({recorder.native(), c.text, {}});
    ASSERT_TRUE(child) << child.error().message;
    EXPECT_EQ((*child)->wait(), 0);
    EXPECT_EQ(read_file(temp / "seen"), c.seen);
  }
}

TEST_F(PosixSpawnTest, ExitCodesComeThroughAndAreKeptOnceRead) {
  ScopedEnvironment env;
  for (const char* code : {"0", "1", "2", "42", "255"}) {
    // EXIT_WITH is set in this process and reaches the recorder by inheritance.
    env.set("EXIT_WITH", code);
    auto child = platform.spawn({recorder.native(), "", {}});
    ASSERT_TRUE(child);
    // The second wait and check_exit return the same code, so the code is kept after the child is
    // first reaped; 255 is the highest exit status.
    EXPECT_EQ((*child)->wait(), std::stoi(code));
    EXPECT_EQ((*child)->wait(), std::stoi(code));
    EXPECT_EQ((*child)->check_exit(), platform::ExitCheck::ended_with(std::stoi(code)));
  }
}

TEST_F(PosixSpawnTest, CheckExitSaysRunningUntilTheChildEnds) {
  // The script loops until the "go" file exists, so the child is surely still running at the first
  // check_exit, which must return without blocking.
  fs::path slow = write_script(temp / "slow", "while [ ! -e \"$1\" ]; do sleep 0.02; done; exit 3");
  auto child = platform.spawn({slow.native(), (temp / "go").native(), {}});
  ASSERT_TRUE(child);
  EXPECT_EQ((*child)->check_exit(), platform::ExitCheck::running());
  std::ofstream(temp / "go") << "";
  EXPECT_EQ((*child)->wait(), 3);
  EXPECT_EQ((*child)->check_exit(), platform::ExitCheck::ended_with(3));
}

// What a parent that ignores SIGCHLD brings about: the child is reaped before the setup looks.
TEST_F(PosixSpawnTest, AChildReapedElsewhereHasEndedWithItsCodeLost) {
  fs::path quick = write_script(temp / "quick", "exit 5");
  auto child = platform.spawn({quick.native(), "", {}});
  ASSERT_TRUE(child);
  int status = 0;
  // waitpid(-1) with no flags blocks until the child ends and reaps it here, so the platform finds
  // nothing left to wait for.
  ASSERT_GT(::waitpid(-1, &status, 0), 0);
  // The end is still detected, but the code is unknown and reported as nullopt by both calls.
  EXPECT_EQ((*child)->check_exit(), platform::ExitCheck::ended_with(std::nullopt));
  EXPECT_EQ((*child)->wait(), std::nullopt);
}

// While another process still has the new program open for writing, the start waits for it.
TEST_F(PosixSpawnTest, AProgramStillOpenForWritingStartsOnceItIsClosed) {
  const fs::path program = temp / "just-written";
  int fd = ::open(program.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  ASSERT_GE(fd, 0);
  const std::string script = "#!/bin/sh\nexit 6\n";
  ASSERT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
  // The thread captures the descriptor by value and closes it, releasing the write hold.
  std::thread closer([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::close(fd);
  });
  auto child = platform.spawn({program.native(), "", {}});
  // Joined before any ASSERT can return, so a failing check never destroys a joinable std::thread,
  // which would terminate the process.
  closer.join();
  ASSERT_TRUE(child) << child.error().message;
  EXPECT_EQ((*child)->wait(), 6);
}

TEST_F(PosixSpawnTest, StartFailuresAreErrorsNamingTheProgram) {
  std::ofstream(temp / "not-executable") << "#!/bin/sh\n";
  // Three ways a start fails: no file, a file without execute permission (ofstream creates it
  // without one), and a folder.
  for (fs::path program : {temp / "missing", temp / "not-executable", temp.path()}) {
    auto child = platform.spawn({program.native(), "/S", {}});
    ASSERT_FALSE(child) << program;
    EXPECT_NE(child.error().message.find(program.native()), std::string::npos)
        << child.error().message;
  }
}

TEST_F(PosixSpawnTest, ChildrenInheritTheEnvironmentWithoutRemovedOrWithheldVariables) {
  ScopedEnvironment env;
  env.set("WEBVIEW2_USER_DATA_FOLDER", "/somewhere");
  env.set("NYXOL_OWN_SETTING", "1");
  env.set("NYXOL_KEPT", "kept");
  // Three fates: removed from this process's own environment, withheld from children only, and
  // kept.
  PosixPlatform::remove_environment_variable("WEBVIEW2_USER_DATA_FOLDER");
  platform.withhold_from_children("NYXOL_OWN_SETTING");
  // ${VAR-unset} prints "unset" only when the variable is absent, not when it is empty, so the
  // check tells removal from an emptied value.
  const std::string print =
      "printf '%s|%s|%s' \"${WEBVIEW2_USER_DATA_FOLDER-unset}\" \"${NYXOL_OWN_SETTING-unset}\" "
      "\"$NYXOL_KEPT\"";
  fs::path printer = write_script(temp / "printer", print + " > \"$1\"");
  auto child = platform.spawn({printer.native(), (temp / "env").native(), {}});
  ASSERT_TRUE(child);
  EXPECT_EQ((*child)->wait(), 0);
  EXPECT_EQ(read_file(temp / "env"), "unset|unset|kept");

  // A launched program too; the setup's own environment keeps the setting.
  fs::create_directories(temp / "launcher");
  // The launched script writes to a temporary name and renames it, so await_file never reads a
  // half-written file.
  fs::path launcher = write_script(temp / "launcher" / "nyxol-launcher",
                                   print + " > ../launched.tmp && mv ../launched.tmp ../launched");
  ASSERT_TRUE(platform.launch_detached(launcher.native(), (temp / "launcher").native()));
  EXPECT_EQ(await_file(temp / "launched"), "unset|unset|kept");
  // Withholding affects children only; this process still sees the value.
  EXPECT_STREQ(std::getenv("NYXOL_OWN_SETTING"), "1");
}

TEST_F(PosixSpawnTest, ADetachedLaunchRunsInItsWorkingFolderWithNoArguments) {
  fs::create_directories(temp / "Nyxol Launcher");
  // The script prints its working folder and argument count; the folder name holds a space, and
  // the expected "|0" shows a detached launch passes no arguments.
  fs::path launcher = write_script(
      temp / "Nyxol Launcher" / "nyxol-launcher",
      "printf '%s|%s' \"$(pwd)\" \"$#\" > ../launched.tmp && mv ../launched.tmp ../launched");
  ASSERT_TRUE(platform.launch_detached(launcher.native(), (temp / "Nyxol Launcher").native()));
  EXPECT_EQ(await_file(temp / "launched"), (temp / "Nyxol Launcher").native() + "|0");
  // The refusal is the system's text alone: the page shows it as it is.
  Status missing = platform.launch_detached((temp / "missing").native(), temp.path().native());
  ASSERT_FALSE(missing);
  // The message must equal the system's text for ENOENT exactly, with no program path or other
  // words added.
  EXPECT_EQ(missing.error().message, std::generic_category().message(ENOENT));
}

// ---- Private folders in a shared temporary folder ----

TEST(PosixPrivateFolder, ANewFolderAndItsMissingParentsArePrivate) {
  TempFolder temp;
  const fs::path folder = temp / "a" / "b" / "NyxolLauncherSetup-42";
  // The trailing slash is accepted; both the leaf and the created parent "a" must end up 0700.
  ASSERT_FALSE(error_code_of(create_private_directories(folder.native() + "/")));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(temp / "a"), 0700u);
}

TEST(PosixPrivateFolder, AnExistingFolderIsReusedOnlyWhenItIsTheUsersOwn) {
  TempFolder temp;
  fs::create_directories(temp / "own-open");
  ::chmod((temp / "own-open").c_str(), 0777);
  std::ofstream(temp / "own-open" / "left-over") << "x";
  fs::create_directories(temp / "elsewhere");
  fs::create_directory_symlink(temp / "elsewhere", temp / "link");
  fs::create_symlink(temp / "nowhere", temp / "dangling-link");
  std::ofstream(temp / "file") << "x";

  // An existing folder of the user's with mode 0777 is reused, narrowed to 0700, and keeps its
  // contents.
  EXPECT_FALSE(error_code_of(create_private_directories((temp / "own-open").native())));
  EXPECT_EQ(mode_of(temp / "own-open"), 0700u);
  EXPECT_TRUE(fs::exists(temp / "own-open" / "left-over"));

  // A symlink in place of the folder is refused with ELOOP, whether its target exists or not.
  EXPECT_EQ(error_code_of(create_private_directories((temp / "link").native())),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(error_code_of(create_private_directories((temp / "dangling-link").native())),
            std::errc::too_many_symbolic_link_levels);
  // The dangling link was not followed, so nothing was created at its target.
  EXPECT_FALSE(fs::exists(temp / "nowhere"));
  // A regular file in place of the folder gives ENOTDIR.
  EXPECT_EQ(error_code_of(create_private_directories((temp / "file").native())),
            std::errc::not_a_directory);
}

TEST(PosixPrivateFolder, AFolderOfAnotherUserIsRefused) {
  TempFolder temp;
  fs::path foreign = temp / "foreign";
  // As root a folder of another user is made by chown to 65534; otherwise "/" serves, since it
  // belongs to root.
  if (::geteuid() == 0) {
    fs::create_directories(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  } else {
    foreign = "/";  // root's, and no ordinary user can make a folder of someone else's
  }
  EXPECT_EQ(error_code_of(create_private_directories(foreign.native())),
            std::errc::operation_not_permitted);
}

// ---- Files ----

TEST(PosixFiles, AWrittenFileIsComplete_Private_AndReplacesAnOlderOne) {
  TempFolder temp;
  PosixPlatform platform(nullptr);
  const fs::path file = temp / "nyxol-launcher-installer.exe";
  // An older, longer file with mode 0644: after the write the file must hold only the new bytes,
  // with none of the old 1000 left behind, and mode 0700.
  std::ofstream(file) << std::string(1000, 'o');
  ::chmod(file.c_str(), 0644);

  auto created = platform.create_file(file.native());
  ASSERT_TRUE(created) << created.error().message;
  const std::string bytes = "new payload";
  auto outcome = (*created)->write_some(std::as_bytes(std::span(bytes)));
  EXPECT_EQ(outcome.kind, platform::WriteOutcome::Kind::written);
  EXPECT_EQ(outcome.bytes_written, bytes.size());
  EXPECT_TRUE((*created)->close());
  EXPECT_EQ(read_file(file), bytes);
  EXPECT_EQ(mode_of(file), 0700u);

  // The ten-second bound below uses ten million units per second, so times are counted in
  // 100-nanosecond steps.
  const std::int64_t before = platform.precise_system_time();
  auto attributes = platform.file_attributes(file.native());
  ASSERT_TRUE(attributes);
  EXPECT_FALSE(attributes->is_directory);
  EXPECT_EQ(attributes->size, bytes.size());
  EXPECT_LE(attributes->last_write_time, before);
  EXPECT_GT(attributes->last_write_time, before - 10 * 10'000'000LL);  // within ten seconds
  EXPECT_TRUE(platform.file_attributes(temp.path().native())->is_directory);
  EXPECT_FALSE(platform.file_attributes((temp / "missing").native()));
}

TEST(PosixFiles, FileAndFolderRemovalReportFailures) {
  TempFolder temp;
  PosixPlatform platform(nullptr);
  fs::create_directories(temp / "folder");
  std::ofstream(temp / "folder" / "file") << "x";
  // Removing a folder that still holds a file fails, and deleting a file a second time fails once
  // it is gone.
  EXPECT_FALSE(platform.remove_empty_directory((temp / "folder").native()));
  EXPECT_TRUE(platform.delete_file((temp / "folder" / "file").native()));
  EXPECT_FALSE(platform.delete_file((temp / "folder" / "file").native()));
  EXPECT_TRUE(platform.remove_empty_directory((temp / "folder").native()));
  EXPECT_FALSE(fs::exists(temp / "folder"));
  // create_file does not make missing parent folders.
  EXPECT_FALSE(platform.create_file((temp / "no-such-folder" / "file").native()));
}

TEST(PosixFiles, FreeSpaceIsKnownForExistingPathsOnly) {
  TempFolder temp;
  PosixPlatform platform(nullptr);
  auto free = platform.free_bytes_available(temp.path().native());
  ASSERT_TRUE(free);
  // Compared in whole MiB, since free space can shift by a few bytes between the two queries.
  EXPECT_EQ(*free / 1048576, fs::space(temp.path()).available / 1048576);
  EXPECT_FALSE(platform.free_bytes_available((temp / "missing").native()));
}

// ---- Folders, registry and the web view probe ----

TEST(PosixFolders, TemporaryAndDataFoldersFollowTheirVariables) {
  struct Case {
    const char* tmpdir;
    const char* xdg_data;
    const char* home;
    std::string temp;
    std::optional<std::string> data;
  };
  // A trailing slash on TMPDIR is dropped; relative or empty TMPDIR and XDG_DATA_HOME are ignored
  // in favour of /tmp and HOME/.local/share; with no HOME there is no data folder.
  const Case cases[] = {
      {nullptr, nullptr, "/home/ana", "/tmp", "/home/ana/.local/share"},
      {"/var/tmp/ana/", "/data", "/home/ana", "/var/tmp/ana", "/data"},
      {"relative", "relative", "/home/ana", "/tmp", "/home/ana/.local/share"},
      {"", "", nullptr, "/tmp", std::nullopt},
  };
  PosixPlatform platform(nullptr);
  for (const Case& c : cases) {
    ScopedEnvironment env;
    env.set("TMPDIR", c.tmpdir);
    env.set("XDG_DATA_HOME", c.xdg_data);
    env.set("HOME", c.home);
    EXPECT_EQ(platform.temp_folder(), c.temp);
    EXPECT_EQ(platform.local_app_data(), c.data);
  }
}

TEST(PosixRegistry, StringsReachTheCoreAsUtf16WithTheirType) {
  TempFolder temp;
  // The registry is emulated by files under this folder, standing in for the current user's hive.
  RegistryStore store(temp / "HKCU");
  PosixPlatform platform(nullptr, store);
  ASSERT_TRUE(platform.write_registry_string("Software\\Halvorn\\NyxolLauncher",
                                             "Installer Language", "1049"));
  ASSERT_TRUE(
      platform.write_registry_string("Software\\Halvorn\\NyxolLauncher", "", "/home/ана/Nyxol"));
  // Written through the store directly, since the platform writes only strings; the embedded NUL
  // must survive the conversion.
  ASSERT_FALSE(error_code_of(
      store.write_value("K", "Multi", {RegistryValueType::multi_string, std::string("a\0b", 3)})));

  auto language =
      platform.read_registry_value("Software\\Halvorn\\NyxolLauncher", "Installer Language");
  ASSERT_TRUE(language);
  EXPECT_EQ(language->type, platform::RegistryValueType::string);
  EXPECT_EQ(language->data, u"1049");
  // Key names match regardless of case, and the empty value name reads back the default value.
  EXPECT_EQ(platform.read_registry_value("software\\halvorn\\nyxollauncher", "")->data,
            u"/home/ана/Nyxol");
  auto multi = platform.read_registry_value("K", "Multi");
  ASSERT_TRUE(multi);
  EXPECT_EQ(multi->type, platform::RegistryValueType::multi_string);
  EXPECT_EQ(multi->data, std::u16string(u"a\0b", 3));
  EXPECT_FALSE(platform.read_registry_value("K", "Missing"));
  // "Bad\\\\Key" holds two backslashes in a row, an empty key name, and the write is refused.
  EXPECT_FALSE(platform.write_registry_string("Bad\\\\Key", "v", "x"));
}

// ---- One setup at a time ----

// Only a lock that another process holds is another setup; a lock that cannot be made at all is
// an error the setup goes on after, and flock needs no write access to the lock file.
TEST(PosixSetupLock, OnlyAnotherProcessesLockIsAnotherSetup) {
  TempFolder temp;
  ScopedEnvironment env;
  env.set("XDG_DATA_HOME", temp.path().c_str());
  const fs::path folder = temp / "NyxolLauncherSetup";
  const fs::path lock = folder / ".lock";
  ASSERT_FALSE(error_code_of(create_private_directories(folder.native())));
  PosixPlatform platform(nullptr);
  using std::chrono::milliseconds;

  // A dangling symlink at the lock's path must give an error naming the lock file, and the lock
  // must not be created at the link's target.
  fs::create_symlink(temp / "nowhere", lock);
  const Result<bool> dangling = platform.take_setup_lock("NyxolLauncherSetup", milliseconds(0));
  ASSERT_FALSE(dangling);
  EXPECT_NE(dangling.error().message.find(lock.native()), std::string::npos);
  EXPECT_FALSE(fs::exists(temp / "nowhere"));
  fs::remove(lock);

  // Another process's lock: the same file opened and locked apart from the setup's descriptor.
  const int other = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  const Result<bool> held = platform.take_setup_lock("NyxolLauncherSetup", milliseconds(0));
  ASSERT_TRUE(held) << held.error().message;
  // A successful result holding false means the lock is held by someone else.
  EXPECT_FALSE(*held);
  ::close(other);

  // A lock file the user may only read is locked all the same.
  ::chmod(lock.c_str(), 0400);
  const Result<bool> taken = platform.take_setup_lock("NyxolLauncherSetup", milliseconds(0));
  ASSERT_TRUE(taken) << taken.error().message;
  EXPECT_TRUE(*taken);

  // No data folder at all.
  env.set("XDG_DATA_HOME", (temp / "file").c_str());
  std::ofstream(temp / "file") << "x";
  EXPECT_FALSE(platform.take_setup_lock("NyxolLauncherSetup", milliseconds(0)));
}

// ---- Payload folders left by killed setups, in a temporary folder other users share ----

class PosixLeftFolders : public ::testing::Test {
 protected:
  // Each test starts with TMPDIR pointing at a shared folder made like /tmp, so the stale-folder
  // scan looks only there.
  void SetUp() override {
    // The shared temporary folder as /tmp is: everyone's, with the sticky bit, owned by root
    // (a test running as root hands it to nobody instead, so that it is not the user's).
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    }
    env.set("TMPDIR", shared.c_str());
  }

  // A payload folder as a killed setup leaves it: private, the installer and the lock inside.
  fs::path left(const std::string& random, mode_t mode = 0700) {
    // The folder's name ends in a caller-given suffix; mode lets a test leave a folder that is not
    // private.
    const fs::path folder = shared / ("NyxolLauncherSetup-" + random);
    fs::create_directories(folder);
    // A real program as the installer file, so a test can start it and keep the folder busy.
    fs::copy_file("/bin/sleep", folder / "nyxol-launcher-installer.exe");
    std::ofstream(folder / ".lock");
    ::chmod(folder.c_str(), mode);
    return folder;
  }

  TempFolder temp;
  const fs::path shared = temp / "tmp";
  ScopedEnvironment env;
  PosixPlatform platform{nullptr};
};

TEST_F(PosixLeftFolders, AFreeFolderOfTheUsersIsRemovedAndNothingElse) {
  const fs::path free = left("aaaaaa");
  // Mode 0755 is not a private folder, so it is not taken as this user's and stays.
  const fs::path open_mode = left("bbbbbb", 0755);
  const fs::path target = left("cccccc");
  fs::rename(target, temp / "elsewhere");
  // A symlink carrying a payload folder's name stays, and its target folder is not touched.
  fs::create_directory_symlink(temp / "elsewhere", target);
  std::optional<fs::path> foreign;
  if (::geteuid() == 0) {
    foreign = left("dddddd");
    ASSERT_EQ(::chown(foreign->c_str(), 65534, 65534), 0);
  }

  core::remove_stale_payload_folders(platform, nullptr);
  EXPECT_FALSE(fs::exists(free));
  EXPECT_TRUE(fs::exists(open_mode / "nyxol-launcher-installer.exe"));
  EXPECT_TRUE(fs::is_symlink(target));
  EXPECT_TRUE(fs::exists(temp / "elsewhere" / "nyxol-launcher-installer.exe"));
  if (foreign) {
    EXPECT_TRUE(fs::exists(*foreign / "nyxol-launcher-installer.exe"));
  }
}

// A killed setup's payload installer may still run, its lock free: its folder, and the program
// file it runs from, stay until it has ended.
TEST_F(PosixLeftFolders, AFolderAPayloadInstallerStillWorksInStays) {
  // One folder is kept busy by a process running its installer file, the other by a process whose
  // working folder it is.
  const fs::path running_program = left("eeeeee");
  const fs::path working_folder = left("ffffff");
  const auto from_file = spawn_process({(running_program / "nyxol-launcher-installer.exe").native(),
                                        {"60"},
                                        temp.path().native(),
                                        false,
                                        {}});
  const auto in_folder = spawn_process({"/bin/sleep", {"60"}, working_folder.native(), false, {}});
  ASSERT_TRUE(from_file);
  ASSERT_TRUE(in_folder);

  // The pass that finds both folders busy returns true and keeps both.
  EXPECT_TRUE(core::remove_stale_payload_folders(platform, nullptr));
  EXPECT_TRUE(fs::exists(running_program / "nyxol-launcher-installer.exe"));
  EXPECT_TRUE(fs::exists(working_folder / "nyxol-launcher-installer.exe"));

  ::kill(*from_file, SIGKILL);
  ::kill(*in_folder, SIGKILL);
  // Reaping makes the /proc entries disappear, so the next pass sees both folders free, removes
  // them and returns false.
  wait_for_exit(*from_file);
  wait_for_exit(*in_folder);
  EXPECT_FALSE(core::remove_stale_payload_folders(platform, nullptr));
  EXPECT_FALSE(fs::exists(running_program));
  EXPECT_FALSE(fs::exists(working_folder));
}

// ---- The payload's way from its bytes to a running process ----

// A payload as the build embeds it: these bytes and their SHA-256.
class EmbeddedBytes {
 public:
  explicit EmbeddedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  // The returned payload views bytes_, so this object must outlive every use of it; the digest is
  // taken from the same bytes, so the check passes.
  core::Payload payload() const {
    const auto bytes = std::as_bytes(std::span(bytes_));
    return {bytes, "0", core::sha256_hex(bytes)};
  }

 private:
  std::string bytes_;
};

// Hardened machines mount the temporary folder noexec: nothing written there can be started by
// its path, and the payload starts all the same.
TEST(PosixPayloadStart, APayloadStartsFromATemporaryFolderMountedNoexec) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system takes root";
  TempFolder temp;
  const fs::path tmp = temp / "tmp";
  fs::create_directories(tmp);
  // A tmpfs mounted noexec where the payload will be written.
  if (::mount("tmpfs", tmp.c_str(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "size=64m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  // Declared after tmp, so the lazy unmount runs before temp is removed, and also when an ASSERT
  // returns early.
  struct Unmount {
    const fs::path& path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{tmp};
  ScopedEnvironment env;
  env.set("TMPDIR", tmp.c_str());
  fs::copy_file("/bin/false", tmp / "false");
  // A direct start from the noexec mount fails with EACCES, which shows the mount really forbids
  // execution.
  const auto by_path = spawn_process({(tmp / "false").native(), {}, {}, false, {}});
  ASSERT_FALSE(by_path);
  ASSERT_EQ(by_path.error(), std::errc::permission_denied);

  // (A start that fails would end with 1.)
  PosixPlatform platform(nullptr);
  const EmbeddedBytes succeeds(*read_file("/bin/true"));
  EXPECT_EQ(core::run_payload_and_wait(platform, succeeds.payload(), "/S"), 0);

  // What started is a sealed copy: the user who owns the written file can no longer change what
  // was checked.
  fs::copy_file("/bin/true", tmp / "held");
  auto held = platform.hold_file((tmp / "held").native());
  ASSERT_TRUE(held) << held.error().message;
  // Opening with in|out does not truncate, so this overwrites the file's first bytes in place.
  std::ofstream(tmp / "held", std::ios::in | std::ios::out) << "edited in place";
  std::string start(4, '\0');
  ASSERT_TRUE((*held)->read_some(std::as_writable_bytes(std::span(start))));
  // The literal is split because a hex escape is greedy and "E" is a hex digit: "\x7fELF" in one
  // piece would not be the four bytes meant.
  EXPECT_EQ(start,
            "\x7f"
            "ELF");
}

// The payload's held file is for the payload's start alone: the payload installer, and so what it
// starts in turn (the launcher), keeps no descriptor of it.
TEST(PosixPayloadStart, NoDescriptorOfTheHeldFileReachesThePayloadInstaller) {
  TempFolder temp;
  ScopedEnvironment env;
  fs::create_directories(temp / "tmp");
  env.set("TMPDIR", (temp / "tmp").c_str());
  // Lists the descriptors of the shell that runs this script into "fds" beside it.
  const fs::path list =
      write_script(temp / "list-fds", "ls -l /proc/$$/fd > \"$(dirname \"$0\")/fds\"");
  PosixPlatform platform(nullptr);
  // The payload is a copy of /bin/sh and the argument text is the script path, so the payload
  // itself runs the listing.
  const EmbeddedBytes shell(*read_file("/bin/sh"));
  ASSERT_EQ(core::run_payload_and_wait(platform, shell.payload(), list.native()), 0);
  const std::string fds = read_file(temp / "fds").value_or("<none>");
  // The script's own descriptor shows up, which proves the listing really ran in the payload's
  // process.
  EXPECT_NE(fds.find("list-fds"), std::string::npos) << fds;
  // No descriptor may still point at the payload file written under the installer's name.
  EXPECT_EQ(fds.find("nyxol-launcher-installer"), std::string::npos) << fds;
}

}  // namespace
}  // namespace nyxol::posix
