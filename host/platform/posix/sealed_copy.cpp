#include "platform/posix/sealed_copy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace nyxol::posix {
namespace {

// Since Linux 6.3 a memory file says whether it may be executed; older kernels refuse the flag.
#ifndef MFD_EXEC
constexpr unsigned int exec_flag = 0x0010U;
#else
constexpr unsigned int exec_flag = MFD_EXEC;
#endif

int make_memory_file(const std::string& name) {
  const unsigned int flags = MFD_CLOEXEC | MFD_ALLOW_SEALING;
  const int fd = ::memfd_create(name.c_str(), flags | exec_flag);
  if (fd >= 0 || errno != EINVAL) return fd;
  return ::memfd_create(name.c_str(), flags);
}

bool copy_all(int from, int to) {
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

}  // namespace

Result<int, std::error_code> sealed_copy(int fd, const std::string& name) {
  const int copy = make_memory_file(name);
  if (copy < 0) return errno_code(errno);
  constexpr int seals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;
  if (!copy_all(fd, copy) || ::fcntl(copy, F_ADD_SEALS, seals) != 0 ||
      ::lseek(copy, 0, SEEK_SET) != 0) {
    const int error = errno != 0 ? errno : EIO;
    ::close(copy);
    return errno_code(error);
  }
  // The copy is held for reading only from here: a program file with a descriptor open for
  // writing is "busy" and does not start. Opened anew through the descriptor's own path, it is
  // the same memory file.
  const int reading =
      ::open(("/proc/self/fd/" + std::to_string(copy)).c_str(), O_RDONLY | O_CLOEXEC);
  if (reading < 0) {
    const int error = errno;
    ::close(copy);
    return errno_code(error);
  }
  ::close(copy);
  return reading;
}

}  // namespace nyxol::posix
