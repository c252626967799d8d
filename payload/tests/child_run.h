// Runs a program to its end with a changed environment and collects its exit code and stderr.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// This is the process's own environment block, used below as the base for the child's environment.
extern char** environ;

namespace nyxol::payload::testing {

// exit_code stays -1 when the pipe cannot be made, when the spawn fails, or when the child ends by
// a signal instead of exiting.
struct ChildResult {
  int exit_code = -1;
  std::string error_output;
};

// `environment` overrides variables of this process; a nullopt removes one.
inline ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                             const std::map<std::string, std::optional<std::string>>& environment,
                             const std::string& working_dir = {}) {
  // Each inherited NAME=value is kept unless its name is in `environment`. An entry with no '=' is
  // compared whole, because find gives npos and substr then takes everything.
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (!environment.contains(variable.substr(0, variable.find('='))))
      variables.push_back(variable);
  }
  // Overrides come after the kept entries. A nullopt adds nothing, so that variable is absent in
  // the child.
  for (const auto& [name, value] : environment) {
    if (value) variables.push_back(name + "=" + *value);
  }
  // These pointers point into the strings of `variables`, so that vector must not change before
  // the spawn.
  std::vector<char*> env_pointers;
  for (auto& variable : variables) env_pointers.push_back(variable.data());
  env_pointers.push_back(nullptr);

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv_pointers;
  for (auto& argument : argv_text) argv_pointers.push_back(argument.data());
  argv_pointers.push_back(nullptr);

  int pipe_ends[2];
  // O_CLOEXEC keeps the raw pipe ends out of the child. Only the dup2 copy on stderr survives
  // exec, because dup2 clears the flag on the new descriptor.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
  if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv_pointers.data(),
                                  env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  ChildResult result;
  char buffer[4096];
  // The write end is closed first, so read hits end of file once the child and anything that
  // inherited its stderr close it. Draining before waitpid keeps a full pipe from stalling the
  // child.
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    result.error_output.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipe_ends[0]);
  // A failed spawn leaves no child to wait for, so exit_code stays -1.
  if (spawned != 0) return result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace nyxol::payload::testing
