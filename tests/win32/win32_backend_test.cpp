// The Windows backend against the real system (Wine's registry, processes and files).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/text.h"
#include "base/wide_text.h"
#include "core/install_dir_check.h"
#include "native_test_system.h"
#include "platform/win32/registry.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/win32_platform.h"

namespace nyxol::win32 {
namespace {
namespace fs = std::filesystem;
using handover::native_path;
using handover::read_record;
using handover::Sandbox;

const std::string probe_path = native_path(NYXOL_PAYLOAD_PROBE);

// Removes a test key (with its subkeys) when the test ends.
class ScopedKey {
 public:
  ScopedKey(HKEY root, std::string path) : root_(root), path_(std::move(path)) { remove(); }
  ~ScopedKey() { remove(); }
  const std::string& path() const { return path_; }

  void set(std::string_view name, DWORD type, std::u16string_view data) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root_, to_wide(path_).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, to_wide(name).c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size() * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

 private:
  void remove() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, to_wide(path_).c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
      return;
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(root_, to_wide(path_).c_str(), KEY_WOW64_64KEY, 0);
  }
  HKEY root_;
  std::string path_;
};

class Win32BackendTest : public ::testing::Test {
 protected:
  Win32Platform platform;
  Sandbox sandbox;
};

// ---- Registry ----

TEST_F(Win32BackendTest, RegistryValuesComeBackRawWithTheirType) {
  ScopedKey key(HKEY_CURRENT_USER, "Software\\NyxolTests\\Values");
  struct Case {
    const char* name;
    DWORD type;
    std::u16string stored;
    platform::RegistryValueType expected_type;
  };
  const std::u16string long_text = std::u16string(700, u'x') + u'\0';  // beyond the first read
  const Case cases[] = {
      {"Plain", REG_SZ, std::u16string(u"1.2.3\0", 6), platform::RegistryValueType::string},
      {"", REG_SZ, std::u16string(u"C:\\Games\\Nyxol\0", 15), platform::RegistryValueType::string},
      {"Expand", REG_EXPAND_SZ, std::u16string(u"%LOCALAPPDATA%\\Nyxol\0", 21),
       platform::RegistryValueType::expandable_string},
      {"Multi", REG_MULTI_SZ, std::u16string(u"one\0two\0\0", 9),
       platform::RegistryValueType::multi_string},
      {"Number", REG_DWORD, std::u16string(u"\x0001\x0000", 2), platform::RegistryValueType::other},
      {"Long", REG_SZ, long_text, platform::RegistryValueType::string},
      {"Имя", REG_SZ, std::u16string(u"Папка\0", 6), platform::RegistryValueType::string},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key.set(c.name, c.type, c.stored);
    auto value = platform.read_registry_value(key.path(), c.name);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, c.expected_type);
    EXPECT_EQ(value->data, c.stored);
  }
  EXPECT_FALSE(platform.read_registry_value(key.path(), "Missing"));
  EXPECT_FALSE(platform.read_registry_value("Software\\NyxolTests\\NoSuchKey", "Plain"));
}

TEST_F(Win32BackendTest, WrittenStringsCreateTheKeyAndReadBack) {
  ScopedKey key(HKEY_CURRENT_USER, "Software\\NyxolTests\\Written");
  ASSERT_TRUE(
      platform.write_registry_string(key.path() + "\\Deeper", "Installer Language", "1049"));
  auto value = platform.read_registry_value(key.path() + "\\Deeper", "Installer Language");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, platform::RegistryValueType::string);
  EXPECT_EQ(value->data, std::u16string(u"1049\0", 5));
}

// The web view runtime counts as present when any of its three registrations holds a version.
TEST_F(Win32BackendTest, WebViewRuntimeIsFoundThroughItsVersionValues) {
  const std::string client =
      "Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
  struct Registration {
    int place;  // 0: machine 32-bit, 1: machine, 2: user
    DWORD type;
    std::u16string pv;
  };
  struct Case {
    const char* name;
    std::vector<Registration> registrations;
    bool present;
  };
  const std::u16string zero(u"0.0.0.0\0", 8);
  const Case cases[] = {
      {"nothing registered", {}, false},
      {"user version", {{2, REG_SZ, std::u16string(u"120.0.2210.91\0", 14)}}, true},
      {"machine version", {{1, REG_SZ, std::u16string(u"120.0.2210.91\0", 14)}}, true},
      {"zero first, version third",
       {{0, REG_SZ, zero}, {2, REG_SZ, std::u16string(u"119.0\0", 6)}},
       true},
      {"zeros everywhere", {{0, REG_SZ, zero}, {1, REG_SZ, zero}, {2, REG_SZ, zero}}, false},
      {"empty", {{2, REG_SZ, std::u16string(u"\0", 1)}}, false},
      {"expandable", {{1, REG_EXPAND_SZ, std::u16string(u"120.0\0", 6)}}, true},
      {"multi-string", {{0, REG_MULTI_SZ, std::u16string(u"120.0\0\0", 7)}}, true},
      {"a number", {{2, REG_DWORD, std::u16string(u"\x0078\x0000", 2)}}, false},
      {"zero padded with NULs", {{2, REG_SZ, std::u16string(u"0.0.0.0\0\0\0", 10)}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedKey keys[] = {
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\" + client},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\" + client},
        {HKEY_CURRENT_USER, "Software\\" + client},
    };
    for (const Registration& r : c.registrations) keys[r.place].set("pv", r.type, r.pv);
    EXPECT_EQ(platform.webview_runtime_present(), c.present);
  }
}

// ---- Processes ----

TEST_F(Win32BackendTest, AChildGetsItsCommandLineVerbatimAndItsExitCodeComesBack) {
  const fs::path record = sandbox.path() / "record.txt";
  handover::ScopedEnvironment environment(sandbox.path());
  environment.set("NYXOL_HANDOVER_RECORD", record.string());
  struct Case {
    std::string text;
    std::int32_t exit_code;
  };
  const Case cases[] = {
      {"", 0},
      {"/S /EXIT=9 /D=C:\\Users\\Ana\\Nyxol Launcher", 9},
      {"/S \"quoted words\" /EXIT=255", 255},
      {"/EXIT=-2", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove(record);
    auto child = platform.spawn({probe_path, c.text, "\"" + probe_path + "\" " + c.text});
    ASSERT_TRUE(child) << child.error().message;
    EXPECT_EQ((*child)->wait(), c.exit_code);
    EXPECT_EQ((*child)->check_exit(), platform::ExitCheck::ended_with(c.exit_code));
    EXPECT_EQ(read_record(record)["arguments"], c.text);
  }
}

// A held program starts by the path its handle resolves to, not by the text it was held under:
// a folder re-pointed since the hold would lead nowhere else. Seen here through a name held in
// other letter case, which the file system resolves to the file's own.
TEST_F(Win32BackendTest, AHeldProgramStartsByThePathItsHandleResolvesTo) {
  const fs::path record = sandbox.path() / "record.txt";
  handover::ScopedEnvironment environment(sandbox.path());
  environment.set("NYXOL_HANDOVER_RECORD", record.string());
  fs::create_directories(sandbox.path() / "Held Folder");
  const fs::path program = sandbox.path() / "Held Folder" / "nyxol-probe.exe";
  fs::copy_file(probe_path, program);
  const std::string held_as =
      native_path((sandbox.path() / "HELD FOLDER" / "NYXOL-PROBE.EXE").string());
  auto held = platform.hold_file(held_as);
  ASSERT_TRUE(held) << held.error().message;
  platform::ProcessStart start{held_as, "/EXIT=3", "\"" + held_as + "\" /EXIT=3"};
  start.held = held->get();
  auto child = platform.spawn(start);
  ASSERT_TRUE(child) << child.error().message;
  EXPECT_EQ((*child)->wait(), 3);
  const std::string started = read_record(record)["program"];
  EXPECT_TRUE(started.ends_with("\\Held Folder\\nyxol-probe.exe")) << started;
}

TEST_F(Win32BackendTest, CheckExitSaysRunningWhileTheChildRuns) {
  const fs::path go = sandbox.path() / "go";
  const std::string text = "/EXIT=4 /HOLD=" + go.string();
  auto child = platform.spawn({probe_path, text, "\"" + probe_path + "\" " + text});
  ASSERT_TRUE(child);
  EXPECT_EQ((*child)->check_exit(), platform::ExitCheck::running());
  auto names = platform.process_image_names();
  EXPECT_NE(std::find(names.begin(), names.end(), fs::path(probe_path).filename().string()),
            names.end());
  std::ofstream(go) << "";
  EXPECT_EQ((*child)->wait(), 4);
}

// The stand-in installer asks a question that a silent run still shows, as an NSIS message box
// without a silent answer does: the setup sees its window and brings it to the front.
TEST_F(Win32BackendTest, AQuestionOfASilentInstallerIsSeenAndBroughtToTheFront) {
  handover::ScopedEnvironment environment(sandbox.path());
  environment.set("NYXOL_INSTALLER_ASK", "1");
  const std::string installer = native_path(NYXOL_STAND_IN_INSTALLER);
  const fs::path folder = sandbox.path() / "Nyxol Launcher";
  const std::string text = "/S /NODESKTOP /NOSTARTMENU /D=" + folder.string();
  auto child = platform.spawn({installer, text, "\"" + installer + "\" " + text});
  ASSERT_TRUE(child) << child.error().message;
  // The question waits for its answer: looked for until it is there.
  while (!(*child)->has_visible_window()) {
    ASSERT_EQ((*child)->check_exit(), platform::ExitCheck::running()) << "ended without asking";
    Sleep(20);
  }
  EXPECT_FALSE(fs::exists(folder / "nyxol-launcher.exe")) << "installed before the answer";
  (*child)->bring_windows_to_front();
  const HWND question = GetForegroundWindow();
  ASSERT_NE(question, nullptr);
  // In front: the installer's message box (the dialog class), not a window of this process.
  DWORD owner = 0;
  GetWindowThreadProcessId(question, &owner);
  wchar_t window_class[64] = {};
  GetClassNameW(question, window_class, 64);
  EXPECT_NE(owner, GetCurrentProcessId());
  EXPECT_EQ(std::wstring(window_class), L"#32770");
  PostMessageW(question, WM_COMMAND, IDOK, 0);
  EXPECT_EQ((*child)->wait(), 0);
  EXPECT_FALSE((*child)->has_visible_window());
  EXPECT_TRUE(fs::exists(folder / "nyxol-launcher.exe"));
}

TEST_F(Win32BackendTest, AProgramThatCannotStartGivesTheSystemsTextAndItsPath) {
  const std::string missing = (sandbox.path() / "missing.exe").string();
  auto child = platform.spawn({missing, "/S", "\"" + missing + "\" /S"});
  ASSERT_FALSE(child);
  EXPECT_NE(child.error().message.find(missing), std::string::npos) << child.error().message;
  EXPECT_GT(child.error().message.size(), missing.size() + 2) << "no system text";
}

TEST_F(Win32BackendTest, RemovedVariablesAreGoneForTheProcessAndItsChildren) {
  const fs::path record = sandbox.path() / "record.txt";
  handover::ScopedEnvironment environment(sandbox.path());
  environment.set("NYXOL_HANDOVER_RECORD", record.string());
  environment.set("WEBVIEW2_USER_DATA_FOLDER", "C:\\elsewhere");
  Win32Platform::remove_environment_variable("WEBVIEW2_USER_DATA_FOLDER");
  EXPECT_EQ(std::getenv("WEBVIEW2_USER_DATA_FOLDER"), nullptr);
  EXPECT_FALSE(platform.environment_variable("WEBVIEW2_USER_DATA_FOLDER"));
  auto child = platform.spawn({probe_path, "", "\"" + probe_path + "\""});
  ASSERT_TRUE(child);
  ASSERT_EQ((*child)->wait(), 0);
  EXPECT_EQ(read_record(record)["WEBVIEW2_USER_DATA_FOLDER"], "<unset>");
}

TEST_F(Win32BackendTest, ADetachedLaunchStartsInItsWorkingFolder) {
  // The probe records where it runs from; its working folder is checked by writing a relative file.
  const fs::path folder = sandbox.path() / "Nyxol Launcher";
  fs::create_directories(folder);
  handover::ScopedEnvironment environment(sandbox.path());
  environment.set("NYXOL_HANDOVER_RECORD", "relative-record.txt");
  ASSERT_TRUE(platform.launch_detached(probe_path, folder.string()));
  for (int i = 0; i < 100 && !fs::exists(folder / "relative-record.txt"); ++i) Sleep(50);
  EXPECT_TRUE(fs::exists(folder / "relative-record.txt"));
  // The refusal is the system's text alone: the page shows it as it is.
  Status missing =
      platform.launch_detached((sandbox.path() / "missing.exe").string(), folder.string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, system_error_text(ERROR_FILE_NOT_FOUND));
}

// ---- Files and folders ----

TEST_F(Win32BackendTest, PrivateFoldersAreMadeWithTheirParentsAndReused) {
  const std::string folder = (sandbox.path() / "a" / "b" / "NyxolLauncherSetup-42").string();
  ASSERT_TRUE(platform.create_private_directories(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  std::ofstream(fs::path(folder) / "left-over") << "x";
  EXPECT_TRUE(platform.create_private_directories(folder + "\\"));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "left-over"));
  EXPECT_FALSE(platform.create_private_directories((fs::path(folder) / "left-over").string()));
}

TEST_F(Win32BackendTest, AWrittenFileIsCompleteAndReplacesAnOlderOne) {
  const std::string file = (sandbox.path() / "nyxol-launcher-installer.exe").string();
  std::ofstream(file) << std::string(1000, 'o');
  auto created = platform.create_file(file);
  ASSERT_TRUE(created) << created.error().message;
  const std::string bytes = "new payload";
  auto outcome = (*created)->write_some(std::as_bytes(std::span(bytes)));
  EXPECT_EQ(outcome.kind, platform::WriteOutcome::Kind::written);
  EXPECT_EQ(outcome.bytes_written, bytes.size());
  EXPECT_TRUE((*created)->close());

  const std::int64_t now = platform.precise_system_time();
  auto attributes = platform.file_attributes(file);
  ASSERT_TRUE(attributes);
  EXPECT_FALSE(attributes->is_directory);
  EXPECT_EQ(attributes->size, bytes.size());
  EXPECT_LE(attributes->last_write_time, now);
  EXPECT_GT(attributes->last_write_time, now - 10 * 10'000'000LL);
  EXPECT_TRUE(platform.file_attributes(sandbox.path().string())->is_directory);
  EXPECT_FALSE(platform.file_attributes((sandbox.path() / "missing").string()));

  EXPECT_FALSE(platform.remove_empty_directory(sandbox.path().string()));
  EXPECT_TRUE(platform.delete_file(file));
  EXPECT_FALSE(platform.delete_file(file));
  EXPECT_FALSE(platform.create_file((sandbox.path() / "no-such-folder" / "file").string()));
}

TEST_F(Win32BackendTest, FoldersAndFreeSpaceComeFromTheSystem) {
  handover::ScopedEnvironment environment(sandbox.path());
  environment.set("TMP", "C:\\Users\\Ana\\Temp\\");
  EXPECT_EQ(platform.temp_folder(), "C:\\Users\\Ana\\Temp");
  environment.set("LOCALAPPDATA", "C:\\Users\\Ana\\AppData\\Local");
  EXPECT_EQ(platform.local_app_data(), "C:\\Users\\Ana\\AppData\\Local");
  environment.set("LOCALAPPDATA", "");
  EXPECT_EQ(platform.local_app_data(), "");
  environment.set("LOCALAPPDATA", std::nullopt);
  EXPECT_FALSE(platform.local_app_data());

  auto free = platform.free_bytes_available(sandbox.path().string());
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
  EXPECT_FALSE(platform.free_bytes_available("Q:\\"));
}

// The system's own reading of a folder: names that lose trailing dots or blanks are refused, and
// what the system reads as written passes. What a root of dots and blanks becomes is the core's
// own rule, and passes the same way here.
TEST_F(Win32BackendTest, AFolderTheSystemRenamesIsRefused) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\Games\\Nyxol", "C:\\Games\\Nyxol"},
      {"C:/Games/./Nyxol Launcher", "C:/Games/./Nyxol Launcher"},
      {"C:\\Games\\Nyxol.", "bad_name"},
      {"C:\\Games\\Nyxol. .", "bad_name"},
      {"D:\\...", "drive_root"},
      {"C:\\Games\\...\\Nyxol", "bad_name"},
  };
  for (const Case& c : cases) {
    const auto checked = core::check_install_dir(platform, c.text);
    EXPECT_EQ(checked ? *checked : checked.error().code, c.expected) << c.text;
  }
}

// The setup lock is a file in the user's local application data, which every session of the user
// and elevated setups of the user see alike: a handle on it anywhere is another setup, and a lock
// that cannot be made is no other setup but an error the setup goes on after.
TEST_F(Win32BackendTest, TheSetupLockIsTheUsersFileAndOnlyAnotherHoldOfItIsAnotherSetup) {
  handover::ScopedEnvironment environment{sandbox.path()};
  environment.set("LOCALAPPDATA", native_path(sandbox.path().string()));
  const fs::path folder = sandbox.path() / "NyxolLockTest";
  fs::create_directories(folder);
  const std::wstring lock = to_wide(native_path((folder / ".lock").string()));
  using std::chrono::milliseconds;

  // Another setup, in any session, holds the file open.
  HANDLE other = CreateFileW(lock.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  const Result<bool> held = platform.take_setup_lock("NyxolLockTest", milliseconds(0));
  ASSERT_TRUE(held) << held.error().message;
  EXPECT_FALSE(*held);
  CloseHandle(other);

  // A folder in the lock file's place: no lock can be made.
  fs::remove(folder / ".lock");
  fs::create_directories(folder / ".lock");
  EXPECT_FALSE(platform.take_setup_lock("NyxolLockTest", milliseconds(0)));
  fs::remove(folder / ".lock");

  const Result<bool> taken = platform.take_setup_lock("NyxolLockTest", milliseconds(0));
  ASSERT_TRUE(taken) << taken.error().message;
  EXPECT_TRUE(*taken);
  // Held until the process ends.
  EXPECT_EQ(CreateFileW(lock.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST_F(Win32BackendTest, TheCommandLineIsTheProcessesOwn) {
  const std::string line = utf16_to_utf8(platform.command_line());
  EXPECT_NE(line.find("win32_backend_tests"), std::string::npos) << line;
}

}  // namespace
}  // namespace nyxol::win32
