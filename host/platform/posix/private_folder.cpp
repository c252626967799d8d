/*
 * Makes folders only the effective user may enter, and lists folders through descriptors.
 * create_private_directories makes missing parents, then makes the last folder with mode 0700 or
 * accepts an existing one that check_own_private_folder passes. create_fresh_private_folder makes
 * a new uniquely named folder and checks it the same way and for emptiness, removing it on
 * failure.
 */
#include "platform/posix/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace nyxol::posix {
namespace {

// Refuses a link (ELOOP), a non-folder (ENOTDIR) or another user's folder (EPERM); an owned folder
// with a wider mode is set to 0700 instead of refused.
SystemStatus check_own_private_folder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno_code(errno);
  if (S_ISLNK(st.st_mode)) return errno_code(ELOOP);
  if (!S_ISDIR(st.st_mode)) return errno_code(ENOTDIR);
  if (st.st_uid != ::geteuid()) return errno_code(EPERM);
  if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return errno_code(errno);
  return Done{};
}

// Parents may be anything the system offers (/tmp belongs to root); only missing ones are made.
SystemStatus make_parents(const std::string& path) {
  // The search starts at index 1, so a leading slash gives no empty parent: for "/tmp/a/b" it
  // tries "/tmp" and "/tmp/a", never the path itself.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string parent = path.substr(0, slash);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return errno_code(errno);
  }
  return Done{};
}

// Through a descriptor opened without following a link, so that what is listed is what was checked.
Result<std::vector<std::string>, std::error_code> list_own_folder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno_code(errno);
  struct stat st {};
  // The owner is checked on the very folder opened, so another user's folder yields EPERM before
  // any name is read.
  const int error = ::fstat(fd, &st) != 0 ? errno : st.st_uid != ::geteuid() ? EPERM : 0;
  auto names = error != 0 ? Result<std::vector<std::string>, std::error_code>(errno_code(error))
                          : open_folder_names(fd);
  ::close(fd);
  return names;
}

}  // namespace

Result<std::vector<std::string>, std::error_code> open_folder_names(int fd) {
  // fdopendir takes ownership of the copy and closedir closes it, so the caller's descriptor stays
  // open.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno_code(errno);
  DIR* folder = ::fdopendir(copy);
  if (!folder) {
    const int error = errno;
    ::close(copy);
    return errno_code(error);
  }
  ::rewinddir(folder);
  std::vector<std::string> names;
  // readdir returns null both at the end and on error, so only a nonzero errno afterwards means
  // failure.
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int read_error = errno;
  ::closedir(folder);
  if (read_error != 0) return errno_code(read_error);
  return names;
}

Result<std::string, std::error_code> create_fresh_private_folder(const std::string& parent,
                                                                 std::string_view prefix) {
  // Trailing slashes are trimmed so that parent "/tmp/" with prefix "s-" gives the pattern
  // "/tmp/s-XXXXXX".
  std::string pattern = parent;
  while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  pattern += '/';
  pattern += prefix;
  pattern += "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return errno_code(errno);
  const std::string folder(name.data());
  std::error_code error = error_code_of(check_own_private_folder(folder));
  if (!error) {
    const auto names = list_own_folder(folder);
    error = !names ? names.error() : names->empty() ? std::error_code{} : errno_code(ENOTEMPTY);
  }
  if (error) {
    ::rmdir(folder.c_str());
    return error;
  }
  return folder;
}

SystemStatus create_private_directories(const std::string& input) {
  std::string path = input;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Only empty input gets here: an input of slashes alone keeps one "/".
  if (path.empty()) return errno_code(ENOENT);
  if (SystemStatus parents = make_parents(path); !parents) return parents;
  // chmod as well: a restrictive umask must not leave the folder unusable to its owner.
  if (::mkdir(path.c_str(), 0700) == 0) {
    if (::chmod(path.c_str(), 0700) != 0) return errno_code(errno);
    return Done{};
  }
  if (errno != EEXIST) return errno_code(errno);
  // An existing folder is kept only when it is the user's own real folder.
  return check_own_private_folder(path);
}

}  // namespace nyxol::posix
