#include "platform/posix/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nyxol::posix {
namespace {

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
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string parent = path.substr(0, slash);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return errno_code(errno);
  }
  return Done{};
}

}  // namespace

SystemStatus create_private_directories(const std::string& input) {
  std::string path = input;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return errno_code(ENOENT);
  if (SystemStatus parents = make_parents(path); !parents) return parents;
  // chmod as well: a restrictive umask must not leave the folder unusable to its owner.
  if (::mkdir(path.c_str(), 0700) == 0) {
    if (::chmod(path.c_str(), 0700) != 0) return errno_code(errno);
    return Done{};
  }
  if (errno != EEXIST) return errno_code(errno);
  return check_own_private_folder(path);
}

}  // namespace nyxol::posix
