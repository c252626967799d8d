// A platform that keeps its machine in memory and records what the core asks of it. Threads are
// real (so that the core's locking is exercised, also under ThreadSanitizer); time is not: sleeping
// only moves the fake clock forward.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/gate.h"
#include "platform/platform.h"

namespace nyxol::testing {

using platform::FileAttributes;
using platform::OsFamily;
using platform::RegistryValue;
using platform::RegistryValueType;
using platform::WriteOutcome;

class FakePlatform;

// How the next payload installer behaves: it keeps running for `polls.size()` polls, doing one
// step of work at each, then ends with `exit_code`. With `hold` it does not end until the gate is
// opened.
struct InstallerScript {
  std::vector<std::function<void(FakePlatform&)>> polls;
  std::int32_t exit_code = 0;
  bool wait_fails = false;  // waiting for the end (or reading the code) fails
  Gate* hold = nullptr;
};

class FakePlatform : public platform::Platform {
 public:
  explicit FakePlatform(OsFamily family = OsFamily::windows);
  ~FakePlatform() override;

  // ---- The machine, as tests set it up ----
  OsFamily os_family;
  std::u16string process_command_line;
  std::uint32_t pid = 4242;
  std::uint16_t ui_language = 0x0409;
  std::string temp = "C:\\Users\\ana\\AppData\\Local\\Temp";
  std::optional<std::string> local_appdata = "C:\\Users\\ana\\AppData\\Local";
  // Folders on volumes that keep no access lists (FAT32, exFAT).
  std::set<std::string> folders_without_access_lists;
  std::vector<std::string> processes;
  std::map<std::string, std::string> environment;
  std::map<std::string, std::uint64_t> free_bytes;  // by the path asked about
  // The system's reading of a path (Windows drops trailing dots and blanks), by the path asked
  // about; a path not listed is read as it is written, an empty entry cannot be read.
  std::map<std::string, std::optional<std::string>> full_paths;

  void set_registry(const std::string& key, const std::string& name, RegistryValue value);
  void set_registry_string(const std::string& key, const std::string& name,
                           const std::string& text);
  bool registry_writes_fail = false;

  void add_directory(const std::string& path);
  void add_file(const std::string& path, std::uint64_t size, std::int64_t last_write_time);
  std::optional<std::string> file_contents(const std::string& path) const;
  bool exists(const std::string& path) const;

  bool directory_creation_fails = false;
  bool file_creation_fails = false;
  // Outcomes returned by the next write_some calls, in order; after them, writes take at most
  // `write_chunk` bytes each.
  std::deque<WriteOutcome> scripted_writes;
  std::size_t write_chunk = 1 << 20;
  bool close_fails = false;
  // Runs when the core opens a file for reading: a test changes the file there, as another
  // program could between its writing and its hold.
  std::function<void(FakePlatform&, const std::string& path)> before_read;
  void replace_file_contents(const std::string& path, std::string contents);

  // Log files, apart from the other files so that they never take a scripted write.
  bool log_creation_fails = false;
  // Folders whose lock another process holds, and folders a process still works in (a payload
  // installer whose setup was killed).
  std::set<std::string> folders_locked_elsewhere;
  std::set<std::string> folders_in_use;
  // Another setup of the user holds the setup lock, and lets it go after `setup_lock_held_for`
  // of waiting (never when empty); a window of it is found when `other_setup_window`.
  bool setup_lock_held_elsewhere = false;
  std::optional<std::chrono::milliseconds> setup_lock_held_for;
  bool other_setup_window = false;
  // The setup lock cannot be made at all, for this reason.
  std::optional<std::string> setup_lock_error;
  std::vector<std::chrono::milliseconds> setup_lock_waits() const;
  std::vector<std::string> windows_shown() const;
  std::optional<std::string> log_contents(const std::string& path) const;

  std::optional<std::string> spawn_error;
  // Whether the running payload installer shows a window now (set from its scripted polls), and
  // how often the core brought its windows to the front.
  std::atomic<bool> payload_window{false};
  std::atomic<int> windows_brought_forward{0};
  void script_next_installer(InstallerScript script);
  std::optional<std::string> launch_error;  // besides the missing-file error

  // ---- What the core asked ----
  struct RegistryWrite {
    std::string key, name, value;
    bool operator==(const RegistryWrite&) const = default;
  };
  std::vector<RegistryWrite> registry_writes() const;
  std::vector<platform::ProcessStart> spawned() const;
  struct Launch {
    std::string executable, working_folder;
    bool operator==(const Launch&) const = default;
  };
  std::vector<Launch> launches() const;
  std::vector<std::chrono::milliseconds> sleeps() const;
  std::vector<std::string> removed_files() const;
  std::vector<std::string> private_directories() const;

  std::int64_t now() const;
  // Waits for every thread the core started (and any they started).
  void join_threads();

  // ---- Platform ----
  OsFamily family() const override { return os_family; }
  std::u16string command_line() const override { return process_command_line; }
  std::uint32_t current_process_id() const override { return pid; }
  std::optional<std::string> environment_variable(std::string_view name) const override;
  std::uint16_t user_ui_language() const override { return ui_language; }
  std::optional<RegistryValue> read_registry_value(std::string_view key,
                                                   std::string_view name) const override;
  Status write_registry_string(std::string_view key, std::string_view name,
                               std::string_view value) override;
  bool webview_runtime_present() const override { return true; }
  std::string temp_folder() const override { return temp; }
  bool keeps_access_lists(const std::string& folder) const override {
    return !folders_without_access_lists.contains(folder);
  }
  std::optional<std::string> local_app_data() const override { return local_appdata; }
  std::vector<std::string> process_image_names() const override { return processes; }
  std::optional<std::uint64_t> free_bytes_available(const std::string& path) const override;
  std::optional<FileAttributes> file_attributes(const std::string& path) const override;
  std::optional<std::string> full_path_name(const std::string& path) const override;
  Status create_private_directories(const std::string& path) override;
  Result<std::string> create_fresh_private_folder(const std::string& parent,
                                                  std::string_view prefix) override;
  Result<std::unique_ptr<platform::WritableFile>> create_file(const std::string& path) override;
  Result<std::unique_ptr<platform::HeldFile>> hold_file(const std::string& path) override;
  Status delete_file(const std::string& path) override;
  Status remove_empty_directory(const std::string& path) override;
  Result<std::unique_ptr<platform::WritableFile>> create_log_file(const std::string& path) override;
  bool hold_folder_lock(const std::string& folder) override;
  std::unique_ptr<platform::FolderLock> lock_folder(const std::string& folder) override;
  Result<std::vector<std::string>> folder_names(const std::string& folder) override;
  platform::LeftFolder remove_left_folder(const std::string& parent, const std::string& name,
                                          const std::vector<std::string>& removable) override;
  Result<bool> take_setup_lock(std::string_view name, std::chrono::milliseconds wait) override;
  bool show_other_setup_window(std::string_view title) override;
  Result<std::unique_ptr<platform::ChildProcess>> spawn(
      const platform::ProcessStart& start) override;
  Status launch_detached(const std::string& executable, const std::string& working_folder) override;
  std::int64_t precise_system_time() const override;
  void sleep_for(std::chrono::milliseconds duration) override;
  bool start_thread(std::function<void()> body) override;

  bool thread_creation_fails = false;

 private:
  friend class FakeFile;
  friend class FakeLogFile;
  void store_bytes(const std::string& path, std::span<const std::byte> bytes);
  std::optional<WriteOutcome> next_scripted_write();

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, RegistryValue> registry_;
  std::vector<RegistryWrite> registry_writes_;
  std::set<std::string> directories_;
  struct File {
    std::string contents;
    FileAttributes attributes;
  };
  std::map<std::string, File> files_;
  std::map<std::string, std::string> logs_;
  std::deque<InstallerScript> installers_;
  std::vector<platform::ProcessStart> spawned_;
  std::vector<Launch> launches_;
  std::vector<std::chrono::milliseconds> sleeps_;
  std::vector<std::string> removed_files_;
  std::vector<std::string> private_directories_;
  int fresh_folders_ = 0;
  std::set<std::string> locked_folders_;
  std::vector<std::chrono::milliseconds> setup_lock_waits_;
  std::vector<std::string> windows_shown_;
  friend class FakeFolderLock;
  std::int64_t clock_ = 133'000'000'000'000'000;  // a day in 2022, in 100 ns units since 1601
  std::vector<std::thread> threads_;
};

// A 100 ns time stamp `ms` milliseconds from `base`.
inline std::int64_t plus_ms(std::int64_t base, std::int64_t ms) { return base + ms * 10'000; }

}  // namespace nyxol::testing
