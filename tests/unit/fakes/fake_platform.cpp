/*
 * Provides an in-memory platform for unit tests. FakePlatform keeps files, directories, registry
 * values and logs, plus records of spawns, launches, sleeps and lock waits, in containers guarded
 * by one mutex. The helper classes (file writer, log writer, reader, child process, folder lock)
 * hold a reference back to it and change that shared state, so the fake must outlive every object
 * it hands out. Tests preset public fields such as failure switches, scripted writes, installer
 * scripts and free space, then read the recorded vectors through accessors that copy them. The
 * clock moves only in sleep_for, which keeps the timestamps of written files deterministic.
 */
#include "fakes/fake_platform.h"

#include <algorithm>
#include <cstring>

#include "core/paths.h"

namespace nyxol::testing {

namespace {
// Error texts returned when a file is absent (missing_file) or when its folder is absent
// (missing_path).
constexpr std::string_view missing_file = "The system cannot find the file specified.";
constexpr std::string_view missing_path = "The system cannot find the path specified.";
}  // namespace

class FakeFile : public platform::WritableFile {
 public:
  FakeFile(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}
  WriteOutcome write_some(std::span<const std::byte> bytes) override {
    // Scripted outcomes are used one per call before the default chunked write. A written outcome
    // is capped at the bytes offered and stores those bytes; other kinds store nothing. For
    // example, a scripted write of 100 bytes with 40 offered stores and reports 40.
    if (auto scripted = platform_.next_scripted_write()) {
      if (scripted->kind == WriteOutcome::Kind::written) {
        scripted->bytes_written = std::min(scripted->bytes_written, bytes.size());
        platform_.store_bytes(path_, bytes.first(scripted->bytes_written));
      }
      return *scripted;
    }
    // Without scripts, each call takes at most write_chunk bytes, so callers must loop. With
    // write_chunk 4 and 10 bytes offered, three calls take 4, 4 and 2.
    const std::size_t taken = std::min(bytes.size(), platform_.write_chunk);
    platform_.store_bytes(path_, bytes.first(taken));
    return {WriteOutcome::Kind::written, taken, {}};
  }
  Status close() override {
    // Close can fail even after every write succeeded, so tests can check how the caller handles
    // an error reported at close.
    if (platform_.close_fails) return Error{"The disk is full."};
    return success();
  }

 private:
  FakePlatform& platform_;
  std::string path_;
};

// Appends straight into the platform's log text under its mutex. It never fails and ignores
// scripted writes, so log output is unaffected by scripted file failures.
class FakeLogFile : public platform::WritableFile {
 public:
  FakeLogFile(FakePlatform& platform, std::string path)
      : platform_(platform), path_(std::move(path)) {}
  WriteOutcome write_some(std::span<const std::byte> bytes) override {
    std::lock_guard lock(platform_.mutex_);
    platform_.logs_[path_].append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {WriteOutcome::Kind::written, bytes.size(), {}};
  }
  Status close() override { return success(); }

 private:
  FakePlatform& platform_;
  std::string path_;
};

// Plays back an InstallerScript. Each check_exit runs the next poll callback against the platform
// and reports running. Once the polls run out it reports an end with the exit code, or with no
// code when wait_fails is set.
class FakeChild : public platform::ChildProcess {
 public:
  FakeChild(FakePlatform& platform, InstallerScript script)
      : platform_(platform), script_(std::move(script)) {}
  // A script with two polls gives running, running, then ended.
  platform::ExitCheck check_exit() override {
    hold();
    if (next_poll_ < script_.polls.size()) {
      script_.polls[next_poll_++](platform_);
      return platform::ExitCheck::running();
    }
    return platform::ExitCheck::ended_with(script_.wait_fails ? std::nullopt
                                                              : std::optional(script_.exit_code));
  }
  // Visibility is read from an atomic field, so a test may change it from another thread.
  bool has_visible_window() override { return platform_.payload_window.load(); }
  void bring_windows_to_front() override { ++platform_.windows_brought_forward; }
  // Runs every remaining poll in order, so their effects on the platform are the same as if the
  // child had been polled to the end.
  std::optional<std::int32_t> wait() override {
    hold();
    while (next_poll_ < script_.polls.size()) script_.polls[next_poll_++](platform_);
    if (script_.wait_fails) return std::nullopt;
    return script_.exit_code;
  }

 private:
  // Called before any poll runs in both check_exit and wait, so the script's hold acts before the
  // script advances.
  void hold() {
    if (script_.hold) script_.hold->wait();
  }
  FakePlatform& platform_;
  InstallerScript script_;
  std::size_t next_poll_ = 0;
};

// On posix both temp and local app data are replaced with posix paths. Temp is always registered
// as an existing directory, so files can be created in it straight away.
FakePlatform::FakePlatform(OsFamily family) : os_family(family) {
  if (family == OsFamily::posix) {
    temp = "/tmp";
    local_appdata = "/home/ana/.local/share";
  }
  add_directory(temp);
}

// Joins the core's threads before any member is destroyed, so no thread touches a destroyed fake.
FakePlatform::~FakePlatform() { join_threads(); }

void FakePlatform::set_registry(const std::string& key, const std::string& name,
                                RegistryValue value) {
  std::lock_guard lock(mutex_);
  registry_[{key, name}] = std::move(value);
}

void FakePlatform::set_registry_string(const std::string& key, const std::string& name,
                                       const std::string& text) {
  // Each byte is widened to one char16_t, so only ASCII text maps one to one.
  set_registry(key, name, {RegistryValueType::string, std::u16string(text.begin(), text.end())});
}

void FakePlatform::add_directory(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Inserts the path and then each parent that parent_path yields, until it gives nullopt. This
  // way every ancestor also counts as existing.
  for (std::optional<std::string> p = path; p; p = core::parent_path(os_family, *p)) {
    directories_.insert(*p);
  }
}

void FakePlatform::add_file(const std::string& path, std::uint64_t size,
                            std::int64_t last_write_time) {
  // add_directory is called before locking because it takes the non-recursive mutex itself.
  if (auto parent = core::parent_path(os_family, path)) add_directory(*parent);
  std::lock_guard lock(mutex_);
  // Overwrites any earlier entry with empty contents. The size is only the reported attribute and
  // not the length of the contents.
  files_[path] = File{{}, FileAttributes{false, size, last_write_time}};
}

std::optional<std::string> FakePlatform::file_contents(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return found->second.contents;
}

bool FakePlatform::exists(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return files_.contains(path) || directories_.contains(path);
}

void FakePlatform::script_next_installer(InstallerScript script) {
  std::lock_guard lock(mutex_);
  installers_.push_back(std::move(script));
}

std::vector<FakePlatform::RegistryWrite> FakePlatform::registry_writes() const {
  std::lock_guard lock(mutex_);
  return registry_writes_;
}

std::vector<platform::ProcessStart> FakePlatform::spawned() const {
  std::lock_guard lock(mutex_);
  return spawned_;
}

std::vector<FakePlatform::Launch> FakePlatform::launches() const {
  std::lock_guard lock(mutex_);
  return launches_;
}

std::vector<std::chrono::milliseconds> FakePlatform::sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

std::vector<std::string> FakePlatform::removed_files() const {
  std::lock_guard lock(mutex_);
  return removed_files_;
}

std::vector<std::string> FakePlatform::private_directories() const {
  std::lock_guard lock(mutex_);
  return private_directories_;
}

std::int64_t FakePlatform::now() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

// Loops because a thread being joined may start more threads. Swapping them out under the lock and
// joining outside it lets those threads call start_thread without deadlock. Returns only when a
// pass finds no threads.
void FakePlatform::join_threads() {
  while (true) {
    std::vector<std::thread> running;
    {
      std::lock_guard lock(mutex_);
      running.swap(threads_);
    }
    if (running.empty()) return;
    for (std::thread& thread : running) thread.join();
  }
}

// environment, free_bytes and full_paths are read without the mutex, so tests set them before the
// core starts running.
std::optional<std::string> FakePlatform::environment_variable(std::string_view name) const {
  const auto found = environment.find(std::string(name));
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

std::optional<RegistryValue> FakePlatform::read_registry_value(std::string_view key,
                                                               std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto found = registry_.find({std::string(key), std::string(name)});
  if (found == registry_.end()) return std::nullopt;
  return found->second;
}

Status FakePlatform::write_registry_string(std::string_view key, std::string_view name,
                                           std::string_view value) {
  std::lock_guard lock(mutex_);
  // The switch is checked before anything is recorded, so a failed write leaves neither a record
  // nor a registry change.
  if (registry_writes_fail) return Error{"Access is denied."};
  registry_writes_.push_back({std::string(key), std::string(name), std::string(value)});
  registry_[{std::string(key), std::string(name)}] =
      RegistryValue{RegistryValueType::string, std::u16string(value.begin(), value.end())};
  return success();
}

std::optional<std::uint64_t> FakePlatform::free_bytes_available(const std::string& path) const {
  const auto found = free_bytes.find(path);
  if (found == free_bytes.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> FakePlatform::full_path_name(const std::string& path) const {
  const auto found = full_paths.find(path);
  // A path without an entry maps to itself. An entry can map to nullopt to make resolution fail.
  return found == full_paths.end() ? std::optional<std::string>(path) : found->second;
}

std::optional<FileAttributes> FakePlatform::file_attributes(const std::string& path) const {
  std::lock_guard lock(mutex_);
  // A directory takes precedence over a file with the same path, and it reports size 0 and time 0.
  if (directories_.contains(path)) return FileAttributes{true, 0, 0};
  const auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return found->second.attributes;
}

Status FakePlatform::create_private_directories(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    // The attempt is recorded even when creation fails, so tests can check which folders were
    // asked for.
    private_directories_.push_back(path);
    if (directory_creation_fails) return Error{"Access is denied."};
  }
  add_directory(path);
  return success();
}

Result<std::string> FakePlatform::create_fresh_private_folder(const std::string& parent,
                                                              std::string_view prefix) {
  std::string folder;
  {
    std::lock_guard lock(mutex_);
    // The name is the prefix, then "fresh", then a counter that also advances on failure. With
    // prefix "t", calls give tfresh1, then tfresh2.
    folder = core::join_path(os_family, parent,
                             std::string(prefix) + "fresh" + std::to_string(++fresh_folders_));
    private_directories_.push_back(folder);
    if (directory_creation_fails) return Error{"Access is denied."};
    // The parent must already exist; a missing one gives missing_path.
    if (!directories_.contains(parent)) return Error{std::string(missing_path)};
  }
  add_directory(folder);
  return folder;
}

Result<std::unique_ptr<platform::WritableFile>> FakePlatform::create_file(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (file_creation_fails) return Error{"Access is denied."};
  const auto parent = core::parent_path(os_family, path);
  if (!parent || !directories_.contains(*parent)) return Error{std::string(missing_path)};
  // Truncates any existing file and stamps it with the current clock.
  files_[path] = File{{}, FileAttributes{false, 0, clock_}};
  return std::unique_ptr<platform::WritableFile>(std::make_unique<FakeFile>(*this, path));
}

namespace {

class FakeReader : public platform::HeldFile {
 public:
  FakeReader(std::string path, std::string contents)
      : path_(std::move(path)), contents_(std::move(contents)) {}
  const std::string& path() const override { return path_; }
  Result<std::size_t> read_some(std::span<std::byte> buffer) override {
    // Reading past the end returns 0, because at_ never moves beyond the size of the contents.
    const std::size_t taken = std::min(buffer.size(), contents_.size() - at_);
    std::memcpy(buffer.data(), contents_.data() + at_, taken);
    at_ += taken;
    return taken;
  }

 private:
  std::string path_;
  std::string contents_;
  std::size_t at_ = 0;
};

}  // namespace

// Creates the entry if it is missing, without adding parent directories, and leaves
// last_write_time as it was.
void FakePlatform::replace_file_contents(const std::string& path, std::string contents) {
  std::lock_guard lock(mutex_);
  files_[path].attributes.size = contents.size();
  files_[path].contents = std::move(contents);
}

Result<std::unique_ptr<platform::HeldFile>> FakePlatform::hold_file(const std::string& path) {
  // The hook runs before locking, so it may call other fake methods, such as
  // replace_file_contents, to change the file just before it is read.
  if (before_read) before_read(*this, path);
  std::lock_guard lock(mutex_);
  const auto found = files_.find(path);
  if (found == files_.end()) return Error{std::string(missing_file)};
  // The reader gets a copy of the contents taken now, so later changes do not reach it.
  return std::unique_ptr<platform::HeldFile>(
      std::make_unique<FakeReader>(path, found->second.contents));
}

Status FakePlatform::delete_file(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Only files are removed here; directories go through remove_empty_directory. The removal is
  // recorded only when it succeeds.
  if (files_.erase(path) == 0) return Error{std::string(missing_file)};
  removed_files_.push_back(path);
  return success();
}

std::optional<std::string> FakePlatform::log_contents(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = logs_.find(path);
  if (found == logs_.end()) return std::nullopt;
  return found->second;
}

Result<std::unique_ptr<platform::WritableFile>> FakePlatform::create_log_file(
    const std::string& path) {
  std::lock_guard lock(mutex_);
  if (log_creation_fails) return Error{"Access is denied."};
  // Rotates the log: the previous text moves to path + ".1", replacing any older copy, and the
  // current log starts empty. Opening "a.log" twice leaves the first run's text in "a.log.1".
  if (const auto previous = logs_.find(path); previous != logs_.end()) {
    logs_[path + ".1"] = std::move(previous->second);
  }
  logs_[path].clear();
  return std::unique_ptr<platform::WritableFile>(std::make_unique<FakeLogFile>(*this, path));
}

bool FakePlatform::hold_folder_lock(const std::string& folder) {
  std::lock_guard lock(mutex_);
  // Only folders_locked_elsewhere are consulted here, not the locks taken through lock_folder.
  return folders_locked_elsewhere.count(folder) == 0;
}

class FakeFolderLock : public platform::FolderLock {
 public:
  FakeFolderLock(FakePlatform& platform, std::string folder)
      : platform_(platform), folder_(std::move(folder)) {}
  // Releasing the folder lets a later lock_folder on it succeed.
  ~FakeFolderLock() override {
    std::lock_guard lock(platform_.mutex_);
    platform_.locked_folders_.erase(folder_);
  }

 private:
  FakePlatform& platform_;
  std::string folder_;
};

std::unique_ptr<platform::FolderLock> FakePlatform::lock_folder(const std::string& folder) {
  std::lock_guard lock(mutex_);
  // Fails for a missing folder, for a folder held elsewhere, or for one this fake already locked.
  // A second lock on the same folder returns nullptr until the first is destroyed.
  if (folders_locked_elsewhere.contains(folder) || locked_folders_.contains(folder) ||
      !directories_.contains(folder))
    return nullptr;
  locked_folders_.insert(folder);
  const std::string file = core::join_path(os_family, folder, platform::folder_lock_name);
  // The lock file is created inside the folder if absent and stays there after the lock is
  // released.
  if (!files_.contains(file)) files_[file] = File{{}, FileAttributes{false, 0, clock_}};
  return std::make_unique<FakeFolderLock>(*this, folder);
}

platform::LeftFolder FakePlatform::remove_left_folder(const std::string& parent,
                                                      const std::string& name,
                                                      const std::vector<std::string>& removable) {
  using platform::LeftFolder;
  const std::string folder = core::join_path(os_family, parent, name);
  const auto names = folder_names(folder);
  // A missing folder, or any entry outside the removable list, keeps the folder untouched.
  if (!names) return LeftFolder::kept;
  for (const std::string& entry : *names) {
    if (std::find(removable.begin(), removable.end(), entry) == removable.end())
      return LeftFolder::kept;
  }
  {
    std::lock_guard lock(mutex_);
    // Being locked or in use is checked before anything is deleted, so in_use leaves the folder
    // intact.
    if (folders_locked_elsewhere.contains(folder) || locked_folders_.contains(folder) ||
        folders_in_use.contains(folder))
      return LeftFolder::in_use;
  }
  for (const std::string& entry : *names)
    (void)delete_file(core::join_path(os_family, folder, entry));
  return remove_empty_directory(folder) ? LeftFolder::removed : LeftFolder::kept;
}

Result<std::vector<std::string>> FakePlatform::folder_names(const std::string& folder) {
  std::lock_guard lock(mutex_);
  if (!directories_.contains(folder)) return Error{std::string(missing_path)};
  std::vector<std::string> names;
  const auto add_if_inside = [&](const std::string& path) {
    if (core::parent_path(os_family, path) == folder)
      names.emplace_back(core::last_component(os_family, path));
  };
  // Lists the files and then the subdirectories that sit directly in the folder, by their last
  // component, each in the order its container iterates.
  for (const auto& [file, _] : files_) add_if_inside(file);
  for (const std::string& directory : directories_) add_if_inside(directory);
  return names;
}

Result<bool> FakePlatform::take_setup_lock(std::string_view, std::chrono::milliseconds wait) {
  std::lock_guard lock(mutex_);
  // Every call records its wait. A set error wins. A free lock gives true. A lock held elsewhere
  // gives true only when setup_lock_held_for is set and no longer than the wait, and then the lock
  // is cleared so later calls succeed. Held for 2 s with a 5 s wait gives true; with a 1 s wait it
  // gives false.
  setup_lock_waits_.push_back(wait);
  if (setup_lock_error) return Error{*setup_lock_error};
  if (!setup_lock_held_elsewhere) return true;
  if (!setup_lock_held_for || *setup_lock_held_for > wait) return false;
  setup_lock_held_elsewhere = false;
  return true;
}

bool FakePlatform::show_other_setup_window(std::string_view title) {
  std::lock_guard lock(mutex_);
  // With no other window configured this reports false and records nothing.
  if (!other_setup_window) return false;
  windows_shown_.emplace_back(title);
  return true;
}

std::vector<std::chrono::milliseconds> FakePlatform::setup_lock_waits() const {
  std::lock_guard lock(mutex_);
  return setup_lock_waits_;
}

std::vector<std::string> FakePlatform::windows_shown() const {
  std::lock_guard lock(mutex_);
  return windows_shown_;
}

Status FakePlatform::remove_empty_directory(const std::string& path) {
  std::lock_guard lock(mutex_);
  const auto inside = [&](const std::string& other) {
    const auto parent = core::parent_path(os_family, other);
    return parent && *parent == path;
  };
  // Fails if any file or directory lists this path as its parent, or if the path is not a known
  // directory.
  for (const auto& [file, _] : files_) {
    if (inside(file)) return Error{"The directory is not empty."};
  }
  for (const std::string& directory : directories_) {
    if (inside(directory)) return Error{"The directory is not empty."};
  }
  if (directories_.erase(path) == 0) return Error{std::string(missing_path)};
  return success();
}

Result<std::unique_ptr<platform::ChildProcess>> FakePlatform::spawn(
    const platform::ProcessStart& start) {
  std::lock_guard lock(mutex_);
  // Each start is recorded, even one that fails.
  spawned_.push_back(start);
  if (spawn_error) return Error{*spawn_error};
  InstallerScript script;
  // Installer scripts are used first in, first out. Once they run out, the child gets a
  // default-constructed script.
  if (!installers_.empty()) {
    script = std::move(installers_.front());
    installers_.pop_front();
  }
  return std::unique_ptr<platform::ChildProcess>(
      std::make_unique<FakeChild>(*this, std::move(script)));
}

Status FakePlatform::launch_detached(const std::string& executable,
                                     const std::string& working_folder) {
  std::lock_guard lock(mutex_);
  launches_.push_back({executable, working_folder});
  // Both the missing-executable check and launch_error come after the launch is recorded, and the
  // missing file is checked first.
  if (!files_.contains(executable)) return Error{std::string(missing_file)};
  if (launch_error) return Error{*launch_error};
  return success();
}

std::int64_t FakePlatform::precise_system_time() const { return now(); }

void FakePlatform::sleep_for(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  sleeps_.push_back(duration);
  // The clock counts 100 ns ticks, so a 5 ms sleep adds 50,000.
  clock_ += duration.count() * 10'000;
}

bool FakePlatform::start_thread(std::function<void()> body) {
  std::lock_guard lock(mutex_);
  if (thread_creation_fails) return false;
  // The thread starts at once and is joined only in join_threads.
  threads_.emplace_back(std::move(body));
  return true;
}

void FakePlatform::store_bytes(const std::string& path, std::span<const std::byte> bytes) {
  std::lock_guard lock(mutex_);
  // operator[] creates the file if it is missing. The size follows the length of the contents and
  // the time takes the current clock.
  File& file = files_[path];
  file.contents.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  file.attributes.size = file.contents.size();
  file.attributes.last_write_time = clock_;
}

std::optional<WriteOutcome> FakePlatform::next_scripted_write() {
  std::lock_guard lock(mutex_);
  // Scripted outcomes form one first-in, first-out queue shared by every FakeFile.
  if (scripted_writes.empty()) return std::nullopt;
  WriteOutcome next = scripted_writes.front();
  scripted_writes.pop_front();
  return next;
}

}  // namespace nyxol::testing
