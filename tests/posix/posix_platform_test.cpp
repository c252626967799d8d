#include "platform/posix/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "base/text.h"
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
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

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
  env.set("NYXOL_PROBE_OUT", out.c_str());
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  const Case cases[] = {
      {{}, ""},
      {{"/S", "/D=/home/ana/Nyxol Launcher"}, "/S /D=/home/ana/Nyxol Launcher"},
      {{"/UPDATE", "/D=/srv/Игры", "x"}, "/UPDATE /D=/srv/Игры x"},
  };
  for (const Case& c : cases) {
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
    auto lookup = [&](std::string_view name) -> std::optional<std::string> {
      auto it = c.environment.find(std::string(name));
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(ui_language_from_locale(lookup), c.lang_id)
        << (c.environment.empty() ? "" : c.environment.begin()->second);
  }
}

// ---- Processes ----

TEST(PosixProcessList, NamesComeFromTheExecutableThenTheFirstArgumentThenTheCommandName) {
  TempFolder proc;
  fs::create_directories(proc / "101");
  fs::create_symlink("/opt/Nyxol/nyxol-launcher", proc / "101" / "exe");
  fs::create_directories(proc / "102");
  fs::create_symlink("/opt/Nyxol/nyxol-launcher (deleted)", proc / "102" / "exe");
  fs::create_directories(proc / "103");
  std::ofstream(proc / "103" / "cmdline") << std::string("/usr/bin/other-user-app\0--flag\0", 31);
  std::ofstream(proc / "103" / "comm") << "other-user-ap\n";
  fs::create_directories(proc / "104");
  std::ofstream(proc / "104" / "cmdline") << "";
  std::ofstream(proc / "104" / "comm") << "kthreadd\n";
  fs::create_directories(proc / "self");
  fs::create_symlink("/usr/bin/not-a-process", proc / "self" / "exe");
  fs::create_directories(proc / "105");  // ended while being looked at

  auto names = running_image_names(proc.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kthreadd", "nyxol-launcher", "nyxol-launcher",
                                             "other-user-app"}));
}

TEST(PosixProcessList, ARunningProgramIsListedUntilItEnds) {
  TempFolder temp;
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
  fs::create_directory_symlink("/proc/" + std::to_string(child), own / std::to_string(child));
  EXPECT_EQ(running_image_names(own.path()), std::vector<std::string>{"nyxol-launcher"});
  ::kill(child, SIGKILL);
  EXPECT_EQ(wait_for_exit(child), 128 + SIGKILL);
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
    env.set("EXIT_WITH", code);
    auto child = platform.spawn({recorder.native(), "", {}});
    ASSERT_TRUE(child);
    EXPECT_EQ((*child)->wait(), std::stoi(code));
    EXPECT_EQ((*child)->wait(), std::stoi(code));
    EXPECT_EQ((*child)->check_exit(), platform::ExitCheck::ended_with(std::stoi(code)));
  }
}

TEST_F(PosixSpawnTest, CheckExitSaysRunningUntilTheChildEnds) {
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
  ASSERT_GT(::waitpid(-1, &status, 0), 0);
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
  std::thread closer([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::close(fd);
  });
  auto child = platform.spawn({program.native(), "", {}});
  closer.join();
  ASSERT_TRUE(child) << child.error().message;
  EXPECT_EQ((*child)->wait(), 6);
}

TEST_F(PosixSpawnTest, StartFailuresAreErrorsNamingTheProgram) {
  std::ofstream(temp / "not-executable") << "#!/bin/sh\n";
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
  PosixPlatform::remove_environment_variable("WEBVIEW2_USER_DATA_FOLDER");
  platform.withhold_from_children("NYXOL_OWN_SETTING");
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
  fs::path launcher = write_script(temp / "launcher" / "nyxol-launcher",
                                   print + " > ../launched.tmp && mv ../launched.tmp ../launched");
  ASSERT_TRUE(platform.launch_detached(launcher.native(), (temp / "launcher").native()));
  EXPECT_EQ(await_file(temp / "launched"), "unset|unset|kept");
  EXPECT_STREQ(std::getenv("NYXOL_OWN_SETTING"), "1");
}

TEST_F(PosixSpawnTest, ADetachedLaunchRunsInItsWorkingFolderWithNoArguments) {
  fs::create_directories(temp / "Nyxol Launcher");
  fs::path launcher = write_script(
      temp / "Nyxol Launcher" / "nyxol-launcher",
      "printf '%s|%s' \"$(pwd)\" \"$#\" > ../launched.tmp && mv ../launched.tmp ../launched");
  ASSERT_TRUE(platform.launch_detached(launcher.native(), (temp / "Nyxol Launcher").native()));
  EXPECT_EQ(await_file(temp / "launched"), (temp / "Nyxol Launcher").native() + "|0");
  // The refusal is the system's text alone: the page shows it as it is.
  Status missing = platform.launch_detached((temp / "missing").native(), temp.path().native());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, std::generic_category().message(ENOENT));
}

// ---- Private folders in a shared temporary folder ----

TEST(PosixPrivateFolder, ANewFolderAndItsMissingParentsArePrivate) {
  TempFolder temp;
  const fs::path folder = temp / "a" / "b" / "NyxolLauncherSetup-42";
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

  EXPECT_FALSE(error_code_of(create_private_directories((temp / "own-open").native())));
  EXPECT_EQ(mode_of(temp / "own-open"), 0700u);
  EXPECT_TRUE(fs::exists(temp / "own-open" / "left-over"));

  EXPECT_EQ(error_code_of(create_private_directories((temp / "link").native())),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(error_code_of(create_private_directories((temp / "dangling-link").native())),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_FALSE(fs::exists(temp / "nowhere"));
  EXPECT_EQ(error_code_of(create_private_directories((temp / "file").native())),
            std::errc::not_a_directory);
}

TEST(PosixPrivateFolder, AFolderOfAnotherUserIsRefused) {
  TempFolder temp;
  fs::path foreign = temp / "foreign";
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
  EXPECT_FALSE(platform.remove_empty_directory((temp / "folder").native()));
  EXPECT_TRUE(platform.delete_file((temp / "folder" / "file").native()));
  EXPECT_FALSE(platform.delete_file((temp / "folder" / "file").native()));
  EXPECT_TRUE(platform.remove_empty_directory((temp / "folder").native()));
  EXPECT_FALSE(fs::exists(temp / "folder"));
  EXPECT_FALSE(platform.create_file((temp / "no-such-folder" / "file").native()));
}

TEST(PosixFiles, FreeSpaceIsKnownForExistingPathsOnly) {
  TempFolder temp;
  PosixPlatform platform(nullptr);
  auto free = platform.free_bytes_available(temp.path().native());
  ASSERT_TRUE(free);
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
  RegistryStore store(temp / "HKCU");
  PosixPlatform platform(nullptr, store);
  ASSERT_TRUE(platform.write_registry_string("Software\\Halvorn\\NyxolLauncher",
                                             "Installer Language", "1049"));
  ASSERT_TRUE(
      platform.write_registry_string("Software\\Halvorn\\NyxolLauncher", "", "/home/ана/Nyxol"));
  ASSERT_FALSE(error_code_of(
      store.write_value("K", "Multi", {RegistryValueType::multi_string, std::string("a\0b", 3)})));

  auto language =
      platform.read_registry_value("Software\\Halvorn\\NyxolLauncher", "Installer Language");
  ASSERT_TRUE(language);
  EXPECT_EQ(language->type, platform::RegistryValueType::string);
  EXPECT_EQ(language->data, u"1049");
  EXPECT_EQ(platform.read_registry_value("software\\halvorn\\nyxollauncher", "")->data,
            u"/home/ана/Nyxol");
  auto multi = platform.read_registry_value("K", "Multi");
  ASSERT_TRUE(multi);
  EXPECT_EQ(multi->type, platform::RegistryValueType::multi_string);
  EXPECT_EQ(multi->data, std::u16string(u"a\0b", 3));
  EXPECT_FALSE(platform.read_registry_value("K", "Missing"));
  EXPECT_FALSE(platform.write_registry_string("Bad\\\\Key", "v", "x"));
}

}  // namespace
}  // namespace nyxol::posix
