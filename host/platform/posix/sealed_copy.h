// A program file's bytes in a sealed memory file (memfd): once sealed, nobody can change them any
// more, not even the user who owns the file they came from, and a program started from it does
// not depend on the mount of the folder it was written to (a temporary folder mounted noexec).
#pragma once

#include <string>
#include <system_error>

#include "platform/posix/system_status.h"

namespace nyxol::posix {

// The sealed copy of everything that can be read from `fd` (read from where it stands), named
// `name` for the process list, close-on-exec and positioned at its start; ENOSYS (or the
// system's other refusal) where memory files cannot be made or sealed.
Result<int, std::error_code> sealed_copy(int fd, const std::string& name);

}  // namespace nyxol::posix
