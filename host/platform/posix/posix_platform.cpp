#include "platform/posix/posix_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>

#include "base/text.h"
#include "platform/detached_thread.h"
#include "platform/posix/child_process.h"
#include "platform/posix/command_line.h"
#include "platform/posix/left_folder.h"
#include "platform/posix/private_folder.h"
#include "platform/posix/process_list.h"
#include "platform/posix/sealed_copy.h"
#include "platform/posix/ui_language.h"
#include "platform/posix/x11_windows.h"

namespace nyxol::posix {
namespace {

// Seconds from 1601-01-01 (the Windows file time epoch) to 1970-01-01.
constexpr std::int64_t epoch_difference_seconds = 11644473600;

std::int64_t to_file_time(const timespec& t) {
  return (static_cast<std::int64_t>(t.tv_sec) + epoch_difference_seconds) * 10'000'000 +
         t.tv_nsec / 100;
}

Error error_from(const std::error_code& ec, std::string_view what) {
  return Error{std::string(what) + ": " + ec.message()};
}

Error error_from_errno(std::string_view what) { return error_from(last_errno_code(), what); }

std::optional<std::string> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

platform::RegistryValueType to_platform_type(RegistryValueType type) {
  switch (type) {
    case RegistryValueType::string: return platform::RegistryValueType::string;
    case RegistryValueType::expandable_string:
      return platform::RegistryValueType::expandable_string;
    case RegistryValueType::multi_string: return platform::RegistryValueType::multi_string;
  }
  return platform::RegistryValueType::other;
}

class PosixFile final : public platform::WritableFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  platform::WriteOutcome write_some(std::span<const std::byte> bytes) override {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n >= 0) return {platform::WriteOutcome::Kind::written, static_cast<std::size_t>(n), {}};
    if (errno == EINTR) return {platform::WriteOutcome::Kind::interrupted, 0, {}};
    return {platform::WriteOutcome::Kind::failed, 0, last_errno_code().message()};
  }

  Status close() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return error_from_errno("close");
    return success();
  }

 private:
  int fd_;
};

class PosixHeldFile final : public platform::HeldFile {
 public:
  PosixHeldFile(int fd, std::string path, bool script)
      : fd_(fd), path_(std::move(path)), script_(script) {}
  ~PosixHeldFile() override { ::close(fd_); }
  PosixHeldFile(const PosixHeldFile&) = delete;
  PosixHeldFile& operator=(const PosixHeldFile&) = delete;

  const std::string& path() const override { return path_; }
  int descriptor() const { return fd_; }
  // A script's interpreter reads it through the descriptor after the start ("#!" first).
  bool is_script() const { return script_; }

  Result<std::size_t> read_some(std::span<std::byte> buffer) override {
    while (true) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return Error{last_errno_code().message()};
    }
  }

 private:
  int fd_;
  std::string path_;
  bool script_;
};

bool starts_as_script(int fd) {
  char start[2] = {};
  return ::pread(fd, start, sizeof start, 0) == 2 && start[0] == '#' && start[1] == '!';
}

class PosixFolderLock final : public platform::FolderLock {
 public:
  explicit PosixFolderLock(int fd) : fd_(fd) {}
  ~PosixFolderLock() override { ::close(fd_); }
  PosixFolderLock(const PosixFolderLock&) = delete;
  PosixFolderLock& operator=(const PosixFolderLock&) = delete;

 private:
  int fd_;
};

// One try at the lock file: its descriptor (close-on-exec, so that a payload or launcher started
// later does not keep it locked), -1 when another process holds the lock, or why it cannot be
// made. flock needs no write access, so a lock file that cannot be opened for writing (a
// read-only data folder) is locked through a descriptor for reading.
Result<int, std::error_code> try_lock_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && (errno == EROFS || errno == EACCES))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno_code(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return -1;
    return errno_code(error);
  }
  return fd;
}

int lock_file(const std::string& path) {
  const auto fd = try_lock_file(path);
  return fd ? *fd : -1;
}

class PosixChild final : public platform::ChildProcess {
 public:
  explicit PosixChild(pid_t pid) : pid_(pid) {}

  // The end is kept once seen: a child can be reaped only once.
  platform::ExitCheck check_exit() override {
    if (!ended_.ended) ended_ = poll_exit(pid_);
    return ended_;
  }
  std::optional<std::int32_t> wait() override {
    if (!ended_.ended) ended_ = platform::ExitCheck::ended_with(wait_for_exit(pid_));
    return ended_.exit_code;
  }
  bool has_visible_window() override { return !ended_.ended && !x11_windows_of(pid_).empty(); }
  void bring_windows_to_front() override { x11_activate(x11_windows_of(pid_)); }

 private:
  pid_t pid_;
  platform::ExitCheck ended_;
};

}  // namespace

PosixPlatform::PosixPlatform(std::function<bool()> webview_probe, RegistryStore registry)
    : webview_probe_(std::move(webview_probe)), registry_(std::move(registry)) {}

void PosixPlatform::remove_environment_variable(std::string_view name) {
  ::unsetenv(std::string(name).c_str());
}

void PosixPlatform::withhold_from_children(std::string name) {
  withheld_variables_.push_back(std::move(name));
}

platform::OsFamily PosixPlatform::family() const { return platform::OsFamily::posix; }

std::u16string PosixPlatform::command_line() const {
  return utf8_to_utf16(join_command_line(own_arguments()));
}

std::uint32_t PosixPlatform::current_process_id() const {
  return static_cast<std::uint32_t>(::getpid());
}

std::optional<std::string> PosixPlatform::environment_variable(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::uint16_t PosixPlatform::user_ui_language() const {
  return ui_language_from_locale(
      [this](std::string_view name) { return environment_variable(name); });
}

std::optional<platform::RegistryValue> PosixPlatform::read_registry_value(
    std::string_view key, std::string_view name) const {
  auto value = registry_.read_value(key, name);
  if (!value) return std::nullopt;
  return platform::RegistryValue{to_platform_type(value->type), utf8_to_utf16(value->data)};
}

Status PosixPlatform::write_registry_string(std::string_view key, std::string_view name,
                                            std::string_view value) {
  const SystemStatus written =
      registry_.write_value(key, name, {RegistryValueType::string, std::string(value)});
  if (!written) return error_from(written.error(), "registry");
  return success();
}

bool PosixPlatform::webview_runtime_present() const { return webview_probe_ && webview_probe_(); }

std::string PosixPlatform::temp_folder() const {
  std::string folder = absolute_variable("TMPDIR").value_or("/tmp");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::optional<std::string> PosixPlatform::local_app_data() const {
  if (auto data = absolute_variable("XDG_DATA_HOME")) return data;
  if (auto home = absolute_variable("HOME")) return *home + "/.local/share";
  return std::nullopt;
}

std::vector<std::string> PosixPlatform::process_image_names() const {
  return running_image_names();
}

std::optional<std::uint64_t> PosixPlatform::free_bytes_available(const std::string& path) const {
  struct statvfs fs {};
  if (::statvfs(path.c_str(), &fs) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::optional<platform::FileAttributes> PosixPlatform::file_attributes(
    const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return platform::FileAttributes{S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size),
                                  to_file_time(st.st_mtim)};
}

Status PosixPlatform::create_private_directories(const std::string& path) {
  SystemStatus made = posix::create_private_directories(path);
  if (!made) return error_from(made.error(), path);
  return success();
}

Result<std::unique_ptr<platform::WritableFile>> PosixPlatform::create_file(
    const std::string& path) {
  // Executable and private: the one file the setup writes is the installer it then starts.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0700);
  if (fd < 0) return error_from_errno(path);
  if (::fchmod(fd, 0700) != 0) {
    Error error = error_from_errno(path);
    ::close(fd);
    return error;
  }
  return std::unique_ptr<platform::WritableFile>(std::make_unique<PosixFile>(fd));
}

Result<std::string> PosixPlatform::create_fresh_private_folder(const std::string& parent,
                                                               std::string_view prefix) {
  auto made = posix::create_fresh_private_folder(parent, prefix);
  if (!made) return error_from(made.error(), parent + "/" + std::string(prefix) + "…");
  return *made;
}

Result<std::unique_ptr<platform::HeldFile>> PosixPlatform::hold_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return error_from_errno(path);
  // A file on a mount that forbids starting programs (a temporary folder mounted noexec) is held
  // as a sealed copy in memory, which starts, and which nobody can change any more. Elsewhere the
  // file itself is held, so that the program sees its own file as itself (/proc/self/exe). Where
  // the system makes no memory files, the file stays held and its start fails with the reason.
  int held = fd;
  struct statvfs mount {};
  if (::fstatvfs(fd, &mount) == 0 && (mount.f_flag & ST_NOEXEC) != 0) {
    const std::size_t slash = path.rfind('/');
    if (const auto copy =
            sealed_copy(fd, slash == std::string::npos ? path : path.substr(slash + 1))) {
      ::close(fd);
      held = *copy;
    } else {
      ::lseek(fd, 0, SEEK_SET);
    }
  }
  return std::unique_ptr<platform::HeldFile>(
      std::make_unique<PosixHeldFile>(held, path, starts_as_script(held)));
}

Status PosixPlatform::delete_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return error_from_errno(path);
  return success();
}

Status PosixPlatform::remove_empty_directory(const std::string& path) {
  if (::rmdir(path.c_str()) != 0) return error_from_errno(path);
  return success();
}

bool PosixPlatform::hold_folder_lock(const std::string& folder) {
  // Never let go: the descriptor stays open, and the lock held, until the process ends.
  return lock_folder(folder).release() != nullptr;
}

std::unique_ptr<platform::FolderLock> PosixPlatform::lock_folder(const std::string& folder) {
  const int fd = lock_file(folder + "/" + std::string(platform::folder_lock_name));
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFolderLock>(fd);
}

Result<std::vector<std::string>> PosixPlatform::folder_names(const std::string& folder) {
  auto names = posix::list_folder(folder);
  if (!names) return error_from(names.error(), folder);
  return std::move(*names);
}

platform::LeftFolder PosixPlatform::remove_left_folder(const std::string& parent,
                                                       const std::string& name,
                                                       const std::vector<std::string>& removable) {
  return posix::remove_left_folder(parent, name, removable);
}

Result<bool> PosixPlatform::take_setup_lock(std::string_view name, std::chrono::milliseconds wait) {
  // A folder of its own in the user's data folder: the temporary folder is shared, and a lock
  // file there could be taken by anyone.
  const auto data = local_app_data();
  if (!data) return Error{"no data folder for the user (XDG_DATA_HOME, HOME)"};
  const std::string folder = *data + "/" + std::string(name);
  if (const SystemStatus made = posix::create_private_directories(folder); !made)
    return error_from(made.error(), folder);
  const std::string path = folder + "/" + std::string(platform::folder_lock_name);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto fd = try_lock_file(path);
    if (!fd) return error_from(fd.error(), path);
    // Never let go: the descriptor stays open, and the lock held, until the process ends.
    if (*fd >= 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool PosixPlatform::show_other_setup_window(std::string_view) { return false; }

Result<std::unique_ptr<platform::WritableFile>> PosixPlatform::create_log_file(
    const std::string& path) {
  // The temporary folder may be shared: only a file of our own is kept as the previous log, and
  // the new one must not exist yet, so nothing planted there is followed or written into.
  // Two setups started together may both find no log and both create one: the one that comes
  // second moves the other's aside as the previous log (its writer keeps it) and tries again.
  for (int attempt = 1;; ++attempt) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      (void)::rename(path.c_str(), (path + ".1").c_str());
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return std::unique_ptr<platform::WritableFile>(std::make_unique<PosixFile>(fd));
    if (errno != EEXIST || attempt == 3) return error_from_errno(path);
  }
}

Result<std::unique_ptr<platform::ChildProcess>> PosixPlatform::spawn(
    const platform::ProcessStart& start) {
  SpawnRequest request{start.executable, {}, start.working_folder, false, withheld_variables_};
  // The argument text stays one argument: the payload reads it back whole, blanks included.
  if (!start.argument_text.empty()) request.arguments.push_back(start.argument_text);
  if (start.held) {
    const auto* held = dynamic_cast<const PosixHeldFile*>(start.held);
    if (!held) return Error{start.executable + ": not a file this system holds"};
    request.program_descriptor = held->descriptor();
    request.descriptor_read_after_start = held->is_script();
  }
  const auto spawned = spawn_process(request);
  if (!spawned) return error_from(spawned.error(), start.executable);
  return std::unique_ptr<platform::ChildProcess>(std::make_unique<PosixChild>(*spawned));
}

Status PosixPlatform::launch_detached(const std::string& executable,
                                      const std::string& working_folder) {
  const auto spawned = spawn_process({executable, {}, working_folder, true, withheld_variables_});
  if (!spawned) return Error{spawned.error().message()};
  // Reaped in the background so that it leaves no zombie while the setup lives on; without a
  // thread it stays one until the setup ends, which is harmless.
  start_thread([pid = *spawned] { wait_for_exit(pid); });
  return success();
}

std::int64_t PosixPlatform::precise_system_time() const {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return to_file_time(now);
}

void PosixPlatform::sleep_for(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

bool PosixPlatform::start_thread(std::function<void()> body) {
  return platform::start_detached_thread(std::move(body));
}

}  // namespace nyxol::posix
