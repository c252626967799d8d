#include "platform/posix/left_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/posix/private_folder.h"
#include "platform/posix/system_status.h"

namespace nyxol::posix {
namespace fs = std::filesystem;

namespace {

using FileId = std::pair<dev_t, ino_t>;

FileId id_of(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Whether a process of the user works in the folder: its current folder is the folder, or its
// program is one of the folder's files (other users' processes cannot be looked at, and cannot
// have started a program from a private folder of this user's).
bool process_works_in(const FileId& folder, const std::vector<FileId>& files,
                      const fs::path& proc_root) {
  std::error_code ec;
  for (fs::directory_iterator it(proc_root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string pid = it->path().filename().native();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat st {};
    if (::stat((it->path() / "cwd").c_str(), &st) == 0 && id_of(st) == folder) return true;
    if (::stat((it->path() / "exe").c_str(), &st) == 0 &&
        std::find(files.begin(), files.end(), id_of(st)) != files.end())
      return true;
  }
  return false;
}

}  // namespace

Result<std::vector<std::string>, std::error_code> list_folder(const std::string& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno_code(errno);
  return open_folder_names(fd.get());
}

platform::LeftFolder remove_left_folder(const std::string& parent, const std::string& name,
                                        const std::vector<std::string>& removable,
                                        const fs::path& proc_root) {
  using platform::LeftFolder;
  const Descriptor parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent_fd.valid()) return LeftFolder::kept;
  const Descriptor folder(
      ::openat(parent_fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return LeftFolder::kept;
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700)
    return LeftFolder::kept;
  const FileId folder_id = id_of(st);

  const auto names = open_folder_names(folder.get());
  if (!names) return LeftFolder::kept;
  std::vector<FileId> files;
  for (const std::string& entry : *names) {
    if (std::find(removable.begin(), removable.end(), entry) == removable.end())
      return LeftFolder::kept;
    struct stat file {};
    if (::fstatat(folder.get(), entry.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(file.st_mode))
      return LeftFolder::kept;
    files.push_back(id_of(file));
  }

  // A folder killed before its lock was made has none; one whose lock is held is still in use.
  const std::string lock_name(platform::folder_lock_name);
  const Descriptor lock(
      ::openat(folder.get(), lock_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (lock.valid() && ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return LeftFolder::in_use;
  // A payload installer whose setup was killed may still run, lock or not: it is left to finish.
  if (process_works_in(folder_id, files, proc_root)) return LeftFolder::in_use;

  for (const std::string& entry : *names) {
    if (entry != lock_name && ::unlinkat(folder.get(), entry.c_str(), 0) != 0)
      return LeftFolder::kept;
  }
  if (lock.valid()) (void)::unlinkat(folder.get(), lock_name.c_str(), 0);
  if (::unlinkat(parent_fd.get(), name.c_str(), AT_REMOVEDIR) != 0) return LeftFolder::kept;
  return LeftFolder::removed;
}

}  // namespace nyxol::posix
