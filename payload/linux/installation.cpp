/*
 * Installs and uninstalls the launcher. Installing picks the folder, ends a running launcher,
 * writes the launcher in timed pieces while reporting progress, copies the running installer in as
 * the uninstaller, writes the shortcuts and records the installation in the registry store. Files
 * other than the launcher go through replace_file, which fills a hidden sibling file and renames
 * it over the target. install must end the launcher before replacing its file, and it registers
 * only after every file and shortcut is in place, so a failure midway returns before the registry
 * is written. uninstall works roughly in reverse: shortcuts, registration, files, then the folder
 * if it is empty.
 */
#include "installation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "desktop_entry.h"
#include "registration.h"
#include "running_launcher.h"

namespace nyxol::payload {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The launcher is written in this many pieces with a pause between them, so that the setup's
// progress estimate, which watches the file grow, has something to see.
constexpr int launcher_chunks = 25;
// How long end_running_launcher waits for signalled launcher processes to exit before install or
// uninstall gives up with kLauncherRunning.
constexpr auto launcher_patience = 5s;
// The launcher, the uninstaller and the shortcuts (desktops start only executable entries).
constexpr fs::perms executable_permissions = fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec;

// Builds a kFailed outcome whose message names the step, the path and the system's error text, in
// the form "cannot write <path>: <error text>".
Outcome failure(const std::string& what, const fs::path& path, std::error_code error) {
  return {kFailed, "cannot " + what + " " + path.string() + ": " + error.message()};
}

// Reads errno, so it must be called straight after the failing system call, before anything else
// can change errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// Loops because write may store fewer bytes than asked. A call interrupted by a signal is retried,
// and a zero-byte write counts as an I/O error so the loop cannot spin forever.
std::error_code write_all(int fd, const std::byte* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return last_error();
    if (written == 0) return std::make_error_code(std::errc::io_error);
    data += written;
    size -= static_cast<size_t>(written);
  }
  return {};
}

std::error_code write_launcher(const fs::path& target, std::span<const std::byte> bytes,
                               const InstallContext& context,
                               const std::function<void(double)>& progress) {
  // A fresh file, not the old one rewritten: a process may still map the old one.
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) return last_error();
  // O_EXCL makes open fail if something recreated the path after the unlink, so the launcher is
  // only ever written into a file created here. The umask can still narrow mode 0755.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
  if (fd < 0) return last_error();
  // The +1 keeps chunk above zero for launchers smaller than launcher_chunks bytes and rounds up
  // so the bytes fit in at most 25 pieces. For example, 1000 bytes gives a chunk of 41, so there
  // are 24 full pieces and a last piece of 16 bytes. With no bytes the loop never runs and
  // progress is never called.
  const size_t chunk = bytes.size() / launcher_chunks + 1;
  std::error_code error;
  int pieces = 0;
  // The loop stops after a failed piece, but that piece still reports progress and may still hold.
  for (size_t offset = 0; offset < bytes.size() && !error; offset += chunk) {
    const size_t length = std::min(chunk, bytes.size() - offset);
    error = write_all(fd, bytes.data() + offset, length);
    // The fraction is bytes written so far over the total, so the last piece reports exactly 1.0.
    if (progress)
      progress(static_cast<double>(offset + length) / static_cast<double>(bytes.size()));
    // Pieces are counted from 1, which is the numbering HoldPoint::hold_at compares against.
    if (context.hold) context.hold->hold_at(++pieces);
    // There is no pause after the last piece, so the write does not end on an idle wait.
    if (offset + length < bytes.size()) std::this_thread::sleep_for(context.piece_pause);
  }
  // A close error is reported only when no write error came first, so the first failure is the one
  // returned.
  if (::close(fd) != 0 && !error) error = last_error();
  return error;
}

// Written next to the target and renamed over it, so a reader never sees half a file.
std::error_code replace_file(const fs::path& target,
                             const std::function<std::error_code(const fs::path&)>& fill,
                             fs::perms permissions) {
  // For a target of /opt/x/uninstall the temp file is /opt/x/.uninstall.new. Keeping it in the
  // same folder keeps the rename on one file system, where it replaces the target atomically.
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".new");
  std::error_code error = fill(temp);
  // Permissions are set on the temp file before the rename, so the target never appears without
  // its executable bits.
  if (!error) fs::permissions(temp, permissions, error);
  if (!error) fs::rename(temp, target, error);
  // On any failure the partial temp file is deleted. A failure to delete it is ignored, so the
  // first error stays the one returned.
  if (error) {
    std::error_code ignored;
    fs::remove(temp, ignored);
  }
  return error;
}

// Used here only for shortcuts, which is why it applies executable_permissions.
std::error_code write_text_file(const fs::path& target, const std::string& text) {
  return replace_file(
      target,
      [&](const fs::path& temp) -> std::error_code {
        // A failure to open, write or close leaves the stream's fail state set, and the check
        // after close turns that into io_error.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        return out ? std::error_code{} : std::make_error_code(std::errc::io_error);
      },
      executable_permissions);
}

std::error_code write_shortcut(const fs::path& shortcut, const InstallLayout& layout) {
  std::error_code error;
  // The shortcut folder may not exist yet, so it is created first. A folder that already exists is
  // not an error.
  fs::create_directories(shortcut.parent_path(), error);
  if (error) return error;
  return write_text_file(shortcut, desktop_entry_text(layout.launcher, layout.dir));
}

// Returns an empty string when the file cannot be opened, so a missing shortcut simply does not
// match in shortcut_starts.
std::string read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A shortcut counts as ours when it starts this installation's launcher.
bool shortcut_starts(const fs::path& shortcut, const InstallLayout& layout) {
  // The Exec line must match whole, with a newline on each side. A shortcut for another folder, or
  // one whose Exec line only begins with this path, does not count.
  const std::string exec_line = "\nExec=" + desktop_exec_argument(layout.launcher.string()) + "\n";
  return read_text_file(shortcut).find(exec_line) != std::string::npos;
}

// Shared by install and uninstall. The kLauncherRunning code lets the caller tell this case apart
// from other failures.
Outcome launcher_still_running(const fs::path& launcher) {
  return {kLauncherRunning, "NyxolLauncher is still running from " + launcher.string() +
                                " and did not close; close it and try again"};
}

}  // namespace

FolderChoice choose_install_dir(const PayloadOptions& options, const posix::RegistryStore& store) {
  if (options.install_dir) {
    fs::path dir(*options.install_dir);
    if (!dir.is_absolute()) {
      // A relative folder is refused, not resolved against the working directory.
      return {std::nullopt, "the install folder must be an absolute path: " + *options.install_dir};
    }
    // "/opt/x/" and "/opt/x" are the same installation.
    while (dir.has_relative_path() && !dir.has_filename()) dir = dir.parent_path();
    // A path that is only "/", or that reduces to it, has no relative part and is refused.
    if (!dir.has_relative_path()) return {std::nullopt, "the install folder cannot be the root"};
    return {dir, {}};
  }
  // An explicit folder wins over a registered one. A registered folder that is relative is passed
  // over, and the default is used.
  if (auto registered = registered_install_dir(store); registered && registered->is_absolute()) {
    return {*registered, {}};
  }
  return {default_install_dir(), {}};
}

InstallRequest install_request_for(const PayloadOptions& options, fs::path dir,
                                   const posix::RegistryStore& store) {
  // The two shortcut flags invert the opt-out switches. restart_closed_launcher follows /UPDATE
  // alone, whether or not anything was registered.
  return InstallRequest{
      .dir = std::move(dir),
      .desktop_shortcut = !options.no_desktop,
      .menu_shortcut = !options.no_start_menu,
      // With nothing registered, "/UPDATE" is a first installation.
      .keep_shortcut_choice = options.update && registered_install_dir(store).has_value(),
      .restart_closed_launcher = options.update,
  };
}

Outcome install(const InstallRequest& request, const InstallContext& context,
                const std::function<void(double)>& progress) {
  // With fails_with set, the run waits and holds as writing the launcher would, then returns that
  // exit code with nothing written. Unlike write_launcher it also pauses after the last piece and
  // never calls progress, so a progress bar stays still.
  if (context.fails_with) {
    for (int piece = 1; piece <= launcher_chunks; ++piece) {
      if (context.hold) context.hold->hold_at(piece);
      std::this_thread::sleep_for(context.piece_pause);
    }
    return {*context.fails_with, "this installer is a test build made to fail with exit code " +
                                     std::to_string(*context.fails_with)};
  }
  const InstallLayout layout(request.dir, context.shortcuts);
  // This is checked before the launcher is ended, because afterwards no process is left to show
  // that one was closed. Only a launcher closed here is started again at the end.
  const bool closes_launcher = launcher_running(layout.launcher);
  // Returns true at once when no launcher is running.
  if (!end_running_launcher(layout.launcher, launcher_patience)) {
    return launcher_still_running(layout.launcher);
  }
  std::error_code error;
  fs::create_directories(layout.dir, error);
  if (error) return failure("create", layout.dir, error);
  // write_launcher unlinks the old file first, so a failure here leaves a missing or partial
  // launcher and an untouched uninstaller.
  if ((error = write_launcher(layout.launcher, context.launcher_bytes, context, progress))) {
    return failure("write", layout.launcher, error);
  }
  // The uninstaller is a copy of the running installer's own file. overwrite_existing lets a temp
  // file left by an earlier failed run be replaced.
  error = replace_file(
      layout.uninstaller,
      [&](const fs::path& temp) {
        std::error_code copy_error;
        fs::copy_file(context.installer_image, temp, fs::copy_options::overwrite_existing,
                      copy_error);
        return copy_error;
      },
      executable_permissions);
  if (error) return failure("write", layout.uninstaller, error);

  // The pairs hold references to layout's paths, which stay valid because layout outlives the
  // loop. The menu shortcut comes first, so a failure on it skips the desktop shortcut.
  const std::pair<bool, const fs::path&> shortcuts[] = {
      {request.menu_shortcut, layout.menu_shortcut},
      {request.desktop_shortcut, layout.desktop_shortcut},
  };
  for (const auto& [wanted, shortcut] : shortcuts) {
    std::error_code ignored;
    // With keep_shortcut_choice, only shortcuts that already exist are rewritten. For example, an
    // update after the user deleted the desktop shortcut does not bring it back. An error from
    // exists() counts as absent.
    if (!wanted || (request.keep_shortcut_choice && !fs::exists(shortcut, ignored))) continue;
    if ((error = write_shortcut(shortcut, layout))) return failure("write", shortcut, error);
  }
  // A failure here leaves the files and shortcuts in place but still reports kFailed.
  if ((error = register_installation(context.store, layout, context.version))) {
    return failure("register the installation in", context.store.root(), error);
  }
  // The installation stands either way; a launcher that does not start again is the user's to open.
  if (closes_launcher && request.restart_closed_launcher) start_launcher(layout.launcher);
  return {};
}

Outcome uninstall(const fs::path& dir, const InstallContext& context) {
  // The launcher is ended first, because its file is removed below.
  const InstallLayout layout(dir, context.shortcuts);
  if (!end_running_launcher(layout.launcher, launcher_patience)) {
    return launcher_still_running(layout.launcher);
  }
  std::error_code error;
  for (const fs::path& shortcut : {layout.menu_shortcut, layout.desktop_shortcut}) {
    // Only shortcuts whose Exec line starts this folder's launcher are removed. A missing shortcut
    // reads as empty and is skipped, and fs::remove treats absence as no error.
    if (!shortcut_starts(shortcut, layout)) continue;
    if (fs::remove(shortcut, error); error) return failure("remove", shortcut, error);
  }
  const auto registered = registered_install_dir(context.store);
  // The registration is removed when it names this folder, or when no folder can be read from it.
  // A registry that points at another installation is left alone. Paths are compared element by
  // element, so "/opt/x/" does not equal "/opt/x".
  if (!registered || *registered == dir) {
    if ((error = unregister_installation(context.store))) {
      return failure("remove the registration from", context.store.root(), error);
    }
  }
  // A launcher or uninstaller that is already gone is not an error. The uninstaller deletes its
  // own running file here.
  for (const fs::path& file : {layout.launcher, layout.uninstaller}) {
    if (fs::remove(file, error); error) return failure("remove", file, error);
  }
  // Whatever the user put into the folder stays, and with it the folder.
  fs::remove(layout.dir, error);
  // Success is returned even when the folder stayed. fs::remove deletes only an empty directory,
  // and its error is not read.
  return {};
}

}  // namespace nyxol::payload
