/*
 * Writes and reads whole files through raw descriptors. write_all fills the temporary file that
 * replace_file_atomically makes with mkstemp, then syncs, closes and renames it over the target;
 * read_whole_file reads in 8 KiB blocks until end of file.
 */
#include "platform/posix/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace nyxol::posix {
namespace fs = std::filesystem;

SystemStatus write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_errno_code();
    }
    if (n == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Done{};
}

SystemStatus replace_file_atomically(const fs::path& target, const std::string& temp_prefix,
                                     std::string_view contents) {
  // The temporary file sits in the target's own folder, so that rename stays on one file system
  // and replaces the target in one step.
  std::string pattern = (target.parent_path() / (temp_prefix + "XXXXXX")).native();
  // mkstemp fills in the six X's in place, so it needs a writable, null-terminated copy of the
  // pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return last_errno_code();

  std::error_code ec = error_code_of(write_all(fd, contents));
  if (!ec && ::fsync(fd) != 0) ec = last_errno_code();
  // close runs even after a failed write or sync, but its own error is reported only when nothing
  // failed before.
  if (::close(fd) != 0 && !ec) ec = last_errno_code();
  if (!ec && ::rename(name.data(), target.c_str()) != 0) ec = last_errno_code();
  if (!ec) return Done{};
  ::unlink(name.data());
  return ec;
}

std::optional<std::string> read_whole_file(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string contents;
  char buffer[8192];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return contents;
}

}  // namespace nyxol::posix
