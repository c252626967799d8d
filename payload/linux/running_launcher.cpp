/*
 * Finds launcher processes by scanning /proc for numeric entries whose exe link names the
 * launcher. It ends them with SIGTERM and polls until they are gone, and it starts the launcher
 * detached through GLib. Both lookups first resolve the launcher's path, because /proc shows the
 * canonical path.
 */
#include "running_launcher.h"

#include <glib.h>
#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace nyxol::payload {
namespace {

namespace fs = std::filesystem;

// An executable that was unlinked while running shows in /proc with " (deleted)" appended, so an
// old launcher is found even after its file was replaced. A process whose exe link cannot be read
// is skipped.
std::vector<pid_t> processes_running(const fs::path& executable) {
  const std::string wanted = executable.string();
  const std::string wanted_deleted = wanted + " (deleted)";
  std::vector<pid_t> found;
  std::error_code error;
  // Processes come and go while the folder is read; errors end the scan instead of throwing.
  for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code link_error;
    const std::string image = fs::read_symlink(entry->path() / "exe", link_error).string();
    if (!link_error && (image == wanted || image == wanted_deleted)) {
      found.push_back(static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10)));
    }
  }
  return found;
}

// Resolves symlinks in the parts of the path that exist. On error the path is used unchanged.
fs::path resolved(const fs::path& launcher) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(launcher, error);
  return error ? launcher : path;
}

}  // namespace

bool launcher_running(const fs::path& launcher) {
  return !processes_running(resolved(launcher)).empty();
}

bool start_launcher(const fs::path& launcher) {
  const std::string program = launcher.string();
  const std::string folder = launcher.parent_path().string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  GError* error = nullptr;
  // Not our child for long: it outlives the installer, which does not wait for it.
  const bool started = g_spawn_async(folder.c_str(), argv, nullptr, G_SPAWN_DEFAULT, nullptr,
                                     nullptr, nullptr, &error);
  // GLib sets error only on failure. It is freed here because only the boolean is returned.
  if (error) g_error_free(error);
  return started;
}

bool end_running_launcher(const fs::path& launcher, std::chrono::milliseconds patience) {
  const fs::path executable = resolved(launcher);
  std::vector<pid_t> running = processes_running(executable);
  // The signals are sent once. A process that ignores SIGTERM keeps the loop polling until the
  // deadline, and a launcher started after this scan is seen by the polls but never signalled.
  for (pid_t pid : running) kill(pid, SIGTERM);

  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!running.empty()) {
    // With zero patience, any remaining process fails the first check at once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    running = processes_running(executable);
  }
  return true;
}

}  // namespace nyxol::payload
