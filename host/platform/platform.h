// What the setup needs from the operating system, and nothing more.
//
// The core (host/core) never includes an OS header; it reaches the machine only through this
// interface. Two backends implement it: win32/ (the product) and posix/ (Linux, where the whole
// setup runs under WebKitGTK). Tests use a fake that records what the core asks.
//
// Text conventions: every text here is UTF-8, with two exceptions that carry raw UTF-16 so that the
// host converts them by its own rules (base/text.h) (unpaired surrogates become U+FFFD): the
// process command line and registry string data. Paths are native path texts in UTF-8 (backslashes
// on Windows).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace nyxol::platform {

// Which family of operating system the backend is: it decides path syntax, the install-folder
// rules and the launcher's file name (see core/paths.h).
enum class OsFamily { windows, posix };

// ---- Registry (per user, HKEY_CURRENT_USER; on Linux a per-user store under $XDG_CONFIG_HOME)
// ----

enum class RegistryValueType { string, expandable_string, multi_string, other };

struct RegistryValue {
  RegistryValueType type = RegistryValueType::other;
  // The stored UTF-16 code units exactly as kept, trailing NULs included; for a multi-string the
  // separating NULs too. The core trims and converts.
  std::u16string data;
};

// ---- Files ----

struct FileAttributes {
  bool is_directory = false;
  std::uint64_t size = 0;
  // Last write, in 100-nanosecond units since 1601-01-01 UTC (the same clock as
  // Platform::precise_system_time, so the two can be compared).
  std::int64_t last_write_time = 0;
};

// One attempt to write: how many bytes the system took, and whether it was interrupted before
// taking any (then the same write is simply repeated). A failure carries the system's text.
struct WriteOutcome {
  enum class Kind { written, interrupted, failed };
  Kind kind = Kind::written;
  std::size_t bytes_written = 0;
  std::string error;  // for Kind::failed
};

// A file open for writing. The core runs the write loop itself, so that partial, interrupted and
// zero-byte writes are treated the same on every system.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual WriteOutcome write_some(std::span<const std::byte> bytes) = 0;
  // Flushes and closes; a failure here means the file is not complete.
  virtual Status close() = 0;
};

// A file open for reading, a piece at a time.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Fills the front of `buffer`: how many bytes were read, 0 at the end of the file, or the
  // system's text for a failure. An interrupted read is repeated by the backend.
  virtual Result<std::size_t> read_some(std::span<std::byte> buffer) = 0;
};

// A file held open for reading from the end of its writing until the program in it has started:
// others may read it, but nobody can write, delete or rename it while the object lives (Windows).
// POSIX cannot deny that to the same user; there a start goes through this very file, so a file
// put in its place afterwards is never what runs, and a file on a mount that forbids starting
// programs (noexec) is held as a sealed copy in memory, which starts and which nobody can edit.
class HeldFile : public ReadableFile {
 public:
  virtual const std::string& path() const = 0;
};

// A lock that other processes can see: held while the object lives, and let go when it goes or
// the process ends in any way, killed too.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// What became of a folder that a killed process left (Platform::remove_left_folder).
enum class LeftFolder {
  removed,
  in_use,  // its lock is held, or a process still works in it
  kept,    // not the user's, a link, something else inside, or it could not be removed
};

// The lock file that marks a folder as in use by a running process.
inline constexpr std::string_view folder_lock_name = ".lock";

// ---- Processes ----

struct ProcessStart {
  std::string executable;
  // The argument text. On Windows the child's command line is `command_line` below; on POSIX the
  // child receives this text as its one argument (none when it is empty).
  std::string argument_text;
  // The full Windows command line: the quoted executable path, one blank, the argument text.
  std::string command_line;
  // The folder the child starts in; empty for the setup's own.
  std::string working_folder = {};
  // The program file, held since it was checked: the start goes through it, and a start that the
  // system refuses for a moment is tried again only while it is held. Without it, one attempt.
  const HeldFile* held = nullptr;
};

// What a look at a child process finds without waiting.
struct ExitCheck {
  bool ended = false;
  // Once ended: its exit code, or empty when the system can no longer tell it.
  std::optional<std::int32_t> exit_code;

  static ExitCheck running() { return {}; }
  static ExitCheck ended_with(std::optional<std::int32_t> code) { return {true, code}; }
  bool operator==(const ExitCheck&) const = default;
};

// A child process started by the setup. Destroying the object closes the handle; the process
// itself keeps running.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  // Without waiting: whether the process has ended, and with which code. A query that fails while
  // the process may still run counts as "still running".
  virtual ExitCheck check_exit() = 0;
  // Blocks until the process ends: its exit code, or empty when waiting or reading the code fails.
  virtual std::optional<std::int32_t> wait() = 0;
  // Whether the process shows a visible top-level window now (an installer that asks something
  // even in a silent run). A backend that cannot tell answers false.
  virtual bool has_visible_window() { return false; }
  // Brings the process's visible top-level windows in front of every other window.
  virtual void bring_windows_to_front() {}
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual OsFamily family() const = 0;

  // -- The process itself --
  // The process command line exactly as the system keeps it, not split into arguments.
  // (POSIX: the program path, then the arguments joined with single blanks.)
  virtual std::u16string command_line() const = 0;
  virtual std::uint32_t current_process_id() const = 0;
  virtual std::optional<std::string> environment_variable(std::string_view name) const = 0;
  // The user's default user-interface language as a Windows LANGID (POSIX: derived from
  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG, first set wins; 0x0409 when none says otherwise).
  virtual std::uint16_t user_ui_language() const = 0;

  // -- Registry, per user. `key` is a path below HKEY_CURRENT_USER with backslashes, `name` the
  // value name (empty for the default value) --
  // Empty when the key does not open or the value is missing.
  virtual std::optional<RegistryValue> read_registry_value(std::string_view key,
                                                           std::string_view name) const = 0;
  // Creates or opens the key (all access, non-volatile) and sets a string value.
  virtual Status write_registry_string(std::string_view key, std::string_view name,
                                       std::string_view value) = 0;
  // Whether the system web view runtime is installed (read only; Windows: the three "pv" values,
  // POSIX: a display opens and WebKitGTK starts).
  virtual bool webview_runtime_present() const = 0;

  // -- Well-known folders --
  // The user's temporary folder as the system reports it (no trailing separator needed).
  virtual std::string temp_folder() const = 0;
  // True when the system reported no temporary folder for the user and temp_folder() is the
  // machine's own, which every user may write to: the support log says so.
  virtual bool temp_folder_is_machines() const { return false; }
  // Whether the volume holding `folder` keeps access lists, without which no folder there can be
  // made private (Windows: FILE_PERSISTENT_ACLS, which FAT32, exFAT and some network shares
  // lack). True when the system cannot tell, and always on POSIX.
  virtual bool keeps_access_lists(const std::string& folder) const {
    (void)folder;
    return true;
  }
  // LOCALAPPDATA (POSIX: $XDG_DATA_HOME, default ~/.local/share); empty when not known.
  virtual std::optional<std::string> local_app_data() const = 0;

  // -- Machine facts --
  // The image (executable file) names of every running process, as the system reports them.
  virtual std::vector<std::string> process_image_names() const = 0;
  // Bytes available to the calling user on the volume holding `path`; empty when the call fails.
  virtual std::optional<std::uint64_t> free_bytes_available(const std::string& path) const = 0;

  // -- Files and folders --
  // Empty when the path does not exist or its attributes cannot be read.
  virtual std::optional<FileAttributes> file_attributes(const std::string& path) const = 0;
  // The full path the system opens for `path` (Windows: GetFullPathNameW, which drops trailing
  // dots and blanks from names and "." parts); empty when the system cannot read it. POSIX opens
  // a path as it is written.
  virtual std::optional<std::string> full_path_name(const std::string& path) const { return path; }
  // Creates the folder and all missing parents; an existing folder is fine. The last component is
  // private to the user (POSIX: created 0700, refused when it is a link or owned by someone else),
  // since temporary folders may be shared between users.
  virtual Status create_private_directories(const std::string& path) = 0;
  // Creates "<parent>/<prefix><random letters>", a folder that did not exist before (a name that
  // is taken is never reused: another is drawn), private to the user (Windows: a protected DACL
  // with the user's entry alone; POSIX: 0700), and checked to be the user's own, no link, and
  // empty. Its path, or the error.
  virtual Result<std::string> create_fresh_private_folder(const std::string& parent,
                                                          std::string_view prefix) = 0;
  // Creates the file for writing, truncating an existing one.
  virtual Result<std::unique_ptr<WritableFile>> create_file(const std::string& path) = 0;
  // Opens an existing file for reading and holds it (see HeldFile). A file that another process
  // holds for a moment (a virus scanner) is tried again for a few seconds.
  virtual Result<std::unique_ptr<HeldFile>> hold_file(const std::string& path) = 0;
  virtual Status delete_file(const std::string& path) = 0;
  // Succeeds only when the folder is empty.
  virtual Status remove_empty_directory(const std::string& path) = 0;
  // Starts a log file afresh at `path`, keeping the previous one as `path` + ".1". The new file
  // is the user's own: a link, or another user's file, in its place is never written through.
  virtual Result<std::unique_ptr<WritableFile>> create_log_file(const std::string& path) = 0;
  // Takes the lock file "<folder>/.lock" for the rest of this process, so that another process
  // can tell the folder is in use. False when another process holds it or it cannot be made.
  virtual bool hold_folder_lock(const std::string& folder) = 0;
  // The same lock for as long as the object lives; empty when another process holds it or it
  // cannot be made.
  virtual std::unique_ptr<FolderLock> lock_folder(const std::string& folder) = 0;
  // The names in a folder, without "." and ".."; the error when it cannot be listed. The folder
  // may be shared (/tmp): nothing listed is trusted for being there.
  virtual Result<std::vector<std::string>> folder_names(const std::string& folder) = 0;
  // Removes the folder "<parent>/<name>" that a killed process left, when it is the user's own (no
  // link; POSIX: 0700), holds nothing but files named in `removable`, its lock file (if any) is
  // free, and no process still works in it (its current folder, or its program file, is there).
  // Each step goes through the folder's own handle, so that a folder swapped for a link on the
  // way is never entered.
  virtual LeftFolder remove_left_folder(const std::string& parent, const std::string& name,
                                        const std::vector<std::string>& removable) = 0;

  // -- One setup at a time --
  // Marks this process, until it ends, as the user's one setup of this `name` (Windows: a mutex of
  // the user's session named with the user's identity; POSIX: a lock on a file in the user's own
  // data folder): true when that mark is taken within `wait`; false when another setup of the user
  // still holds it then. An error when the mark cannot be made at all (no data folder, a read-only
  // one, a link in the lock file's place, no locks on that file system): that says nothing about
  // another setup, and the caller goes on alone, since a lock must never keep the user from
  // installing. A setup that was killed lets the mark go.
  virtual Result<bool> take_setup_lock(std::string_view name, std::chrono::milliseconds wait) = 0;
  // Brings a window titled `title` of another process started from a file of this process's
  // name (a second start of the same setup) to the front; false when none is found (POSIX: the
  // window system decides about the front, so never).
  virtual bool show_other_setup_window(std::string_view title) = 0;

  // -- Processes --
  // Starts a child that inherits the environment, in `working_folder` when one is given, with no
  // window options. A held program file that another process holds open for a moment (a virus
  // scanner looking at a file just written, on Windows; a writer not yet closed, on POSIX) is
  // tried again for a few seconds before the system's refusal is given up with.
  virtual Result<std::unique_ptr<ChildProcess>> spawn(const ProcessStart& start) = 0;
  // Starts an independent process with no arguments in `working_folder`, and lets it go at once.
  // A failure carries the system's text for it alone, which the page shows as it is.
  virtual Status launch_detached(const std::string& executable,
                                 const std::string& working_folder) = 0;

  // -- Time and threads (through here so that tests do not wait for real) --
  // The precise system time in 100-nanosecond units since 1601-01-01 UTC.
  virtual std::int64_t precise_system_time() const = 0;
  virtual void sleep_for(std::chrono::milliseconds duration) = 0;
  // Runs `body` on a new detached thread. False when the system refuses to create the thread.
  virtual bool start_thread(std::function<void()> body) = 0;
};

}  // namespace nyxol::platform
