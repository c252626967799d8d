#pragma once
// Child processes on Linux, started with posix_spawn so that nothing runs between fork and exec.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace nyxol::posix {

struct SpawnRequest {
  std::string executable;
  // Passed as they are, after the program path; a child never sees them re-split by a shell.
  std::vector<std::string> arguments;
  // Empty: the setup's own working folder.
  std::string working_folder;
  // A new session, so that the child outlives the setup without being tied to its terminal.
  bool detached = false;
};

// The process id, or the system's reason (ENOENT, EACCES, ...).
struct SpawnResult {
  pid_t pid = -1;
  std::error_code error;
};
SpawnResult spawn_process(const SpawnRequest& request);

// The exit code the way Windows would report it to a parent: the status passed to exit(), or
// 128 plus the signal number for a process that a signal ended.
std::int32_t exit_code_of(int wait_status);

// Waits for the child to end; empty when the wait fails (no such child).
std::optional<std::int32_t> wait_for_exit(pid_t pid);
// Without blocking: the exit code once the child has ended, empty while it runs.
std::optional<std::int32_t> poll_exit(pid_t pid);

}  // namespace nyxol::posix
