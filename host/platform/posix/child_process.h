// Child processes on Linux, started with posix_spawn so that nothing runs between fork and exec.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/system_status.h"

namespace nyxol::posix {

struct SpawnRequest {
  std::string executable;
  // Passed as they are, after the program path; a child never sees them re-split by a shell.
  std::vector<std::string> arguments;
  // Empty: the setup's own working folder.
  std::string working_folder;
  // A new session, so that the child outlives the setup without being tied to its terminal.
  bool detached = false;
  // Variables of the setup's environment that the child does not get; it inherits all others.
  std::vector<std::string> withheld_variables;
  // When set, the program run is this open file, whatever the path names by then; `executable`
  // is still what the child sees as its own name.
  int program_descriptor = -1;
  // The program reads its own file through the descriptor after the start (a script, through its
  // interpreter): it stays open in the child then, and in whatever the child starts. Otherwise it
  // stays close-on-exec, so that no program the child starts keeps the file alive.
  bool descriptor_read_after_start = false;
};

// The process id, or the system's reason (ENOENT, EACCES, ...).
Result<pid_t, std::error_code> spawn_process(const SpawnRequest& request);

// The exit code the way Windows would report it to a parent: the status passed to exit(), or
// 128 plus the signal number for a process that a signal ended.
std::int32_t exit_code_of(int wait_status);

// Waits for the child to end; empty when the wait fails (no such child).
std::optional<std::int32_t> wait_for_exit(pid_t pid);
// Without blocking: whether the child has ended, and its exit code when that can still be read.
platform::ExitCheck poll_exit(pid_t pid);

// Child exit codes are the setup's to read: a parent that left SIGCHLD ignored (some launchers and
// shells do) would have the kernel reap every child before its code could be read.
void restore_default_child_signal();

}  // namespace nyxol::posix
