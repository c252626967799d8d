#include "platform/posix/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>

extern char** environ;

namespace nyxol::posix {
namespace {
constexpr int busy_retries = 100;
constexpr std::chrono::milliseconds busy_pause{20};

// The environment as it is now (start-up has already cleaned it), without the withheld names.
std::vector<char*> child_environment(const std::vector<std::string>& withheld) {
  std::vector<char*> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (std::find(withheld.begin(), withheld.end(), name) == withheld.end())
      entries.push_back(*entry);
  }
  entries.push_back(nullptr);
  return entries;
}

}  // namespace

Result<pid_t, std::error_code> spawn_process(const SpawnRequest& request) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(request.executable.c_str()));
  for (const std::string& argument : request.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!request.working_folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, request.working_folder.c_str());
  if (request.detached) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // The child execs the descriptor's file through its own copy of the descriptor: the system
  // opens the program by that path before it closes the close-on-exec descriptors. Only a script's
  // interpreter, which opens the path after the exec, needs it kept open (a dup2 onto itself
  // clears close-on-exec).
  std::string program = request.executable;
  if (request.program_descriptor >= 0) {
    program = "/proc/self/fd/" + std::to_string(request.program_descriptor);
    if (request.descriptor_read_after_start)
      posix_spawn_file_actions_adddup2(&actions, request.program_descriptor,
                                       request.program_descriptor);
  }

  pid_t pid = -1;
  std::vector<char*> environment = child_environment(request.withheld_variables);
  int rc =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environment.data());
  // A program file written just now is "busy" while any process still holds it open for writing:
  // a child that the web view forks at that moment inherits the descriptor until its own exec.
  // That passes within moments, so the start is tried again for a while.
  for (int attempt = 0; rc == ETXTBSY && attempt < busy_retries; ++attempt) {
    std::this_thread::sleep_for(busy_pause);
    rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                       environment.data());
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return errno_code(rc);
  return pid;
}

std::int32_t exit_code_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return 1;
}

std::optional<std::int32_t> wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return exit_code_of(status);
}

platform::ExitCheck poll_exit(pid_t pid) {
  int status = 0;
  pid_t done = -1;
  do {
    done = ::waitpid(pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == pid) return platform::ExitCheck::ended_with(exit_code_of(status));
  // No such child any more: it has ended and someone else reaped it, so its code is lost. Counting
  // that as "still running" would wait for it forever.
  if (done < 0 && errno == ECHILD) return platform::ExitCheck::ended_with(std::nullopt);
  return platform::ExitCheck::running();
}

void restore_default_child_signal() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Flags 0 also drops SA_NOCLDWAIT, which reaps children just as an ignored SIGCHLD does.
  ::sigaction(SIGCHLD, &action, nullptr);
}

}  // namespace nyxol::posix
