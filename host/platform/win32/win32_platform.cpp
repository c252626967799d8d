#include "platform/win32/win32_platform.h"

// windows.h on its own, first: the other system headers need its types.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "base/wide_text.h"
#include "platform/detached_thread.h"
#include "platform/win32/registry.h"
#include "platform/win32/system_error_text.h"

namespace nyxol::win32 {
namespace {

Error last_error(std::string_view what) {
  return Error{std::string(what) + ": " + system_error_text(GetLastError())};
}

std::int64_t to_file_time(const FILETIME& t) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(t.dwHighDateTime) << 32 |
                                   t.dwLowDateTime);
}

std::optional<std::wstring> wide_variable(const std::wstring& name) {
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  // 0 means either "not set" or an empty value; only the error code tells them apart.
  if (size == 0)
    return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                    : std::optional<std::wstring>(L"");
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  if (length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

class Win32File final : public platform::WritableFile {
 public:
  explicit Win32File(HANDLE file) : file_(file) {}
  ~Win32File() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }

  platform::WriteOutcome write_some(std::span<const std::byte> bytes) override {
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr))
      return {platform::WriteOutcome::Kind::failed, 0, system_error_text(GetLastError())};
    return {platform::WriteOutcome::Kind::written, written, {}};
  }

  Status close() override {
    HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file)) return last_error("close");
    return success();
  }

 private:
  HANDLE file_;
};

class Win32Child final : public platform::ChildProcess {
 public:
  explicit Win32Child(HANDLE process) : process_(process) {}
  ~Win32Child() override { CloseHandle(process_); }
  Win32Child(const Win32Child&) = delete;
  Win32Child& operator=(const Win32Child&) = delete;

  platform::ExitCheck check_exit() override {
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return platform::ExitCheck::running();
    return platform::ExitCheck::ended_with(exit_code());
  }
  std::optional<std::int32_t> wait() override {
    if (WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0) return std::nullopt;
    return exit_code();
  }
  bool has_visible_window() override { return !visible_windows().empty(); }
  void bring_windows_to_front() override {
    for (HWND window : visible_windows()) {
      // The setup is the foreground process while its window is; it passes that on.
      AllowSetForegroundWindow(GetProcessId(process_));
      ShowWindow(window, SW_SHOWNORMAL);
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      SetForegroundWindow(window);
    }
  }

 private:
  // The visible top-level windows of the process, owned ones (a message box) among them.
  std::vector<HWND> visible_windows() const {
    struct Search {
      DWORD process_id;
      std::vector<HWND> found;
    } search{GetProcessId(process_), {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* search = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner == search->process_id && IsWindowVisible(window)) {
            search->found.push_back(window);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  std::optional<std::int32_t> exit_code() {
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) return std::nullopt;
    return static_cast<std::int32_t>(code);
  }
  HANDLE process_;
};

class Win32Reader final : public platform::ReadableFile {
 public:
  explicit Win32Reader(HANDLE file) : file_(file) {}
  ~Win32Reader() override { CloseHandle(file_); }
  Win32Reader(const Win32Reader&) = delete;
  Win32Reader& operator=(const Win32Reader&) = delete;

  Result<std::size_t> read_some(std::span<std::byte> buffer) override {
    const DWORD chunk = buffer.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(buffer.size());
    DWORD read = 0;
    if (!ReadFile(file_, buffer.data(), chunk, &read, nullptr))
      return Error{system_error_text(GetLastError())};
    return static_cast<std::size_t>(read);
  }

 private:
  HANDLE file_;
};

// CreateProcessW may write into the command line, so it gets a buffer of its own. A failure is
// the system's code for it.
Result<PROCESS_INFORMATION, DWORD> create_process(const std::string& executable,
                                                  const std::string& command_line,
                                                  const std::wstring* working_folder) {
  std::wstring line = to_wide(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(to_wide(executable).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      working_folder ? working_folder->c_str() : nullptr, &startup, &info))
    return GetLastError();
  CloseHandle(info.hThread);
  return info;
}

// A virus scanner reads an executable that was just written, and while it holds the file, reading
// it back or starting it fails with a sharing violation (CreateProcessW: or access denied). That
// passes by itself, so the attempt is made again, soon at first and then less often, for about
// five seconds in all. `attempt` answers the system's error code, 0 for success.
template <class Attempt>
DWORD retry_while_held(Attempt attempt) {
  constexpr DWORD pauses_ms[] = {25, 50, 100, 200, 400, 500, 500, 500, 500, 500, 500, 500, 500};
  DWORD error = attempt();
  for (const DWORD pause : pauses_ms) {
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) break;
    Sleep(pause);
    error = attempt();
  }
  return error;
}

Result<PROCESS_INFORMATION, DWORD> create_process_when_free(const std::string& executable,
                                                            const std::string& command_line) {
  Result<PROCESS_INFORMATION, DWORD> created = DWORD{ERROR_INVALID_FUNCTION};
  retry_while_held([&] {
    created = create_process(executable, command_line, nullptr);
    return created ? DWORD{0} : created.error();
  });
  return created;
}

}  // namespace

void Win32Platform::remove_environment_variable(std::string_view name) {
  const std::wstring wide = to_wide(name);
  SetEnvironmentVariableW(wide.c_str(), nullptr);
  // "NAME=" with nothing after it removes the variable from the C runtime's copy.
  _wputenv((wide + L"=").c_str());
}

platform::OsFamily Win32Platform::family() const { return platform::OsFamily::windows; }

std::u16string Win32Platform::command_line() const { return to_u16(GetCommandLineW()); }

std::uint32_t Win32Platform::current_process_id() const { return GetCurrentProcessId(); }

std::optional<std::string> Win32Platform::environment_variable(std::string_view name) const {
  auto value = wide_variable(to_wide(name));
  if (!value) return std::nullopt;
  return to_utf8(*value);
}

std::uint16_t Win32Platform::user_ui_language() const { return GetUserDefaultUILanguage(); }

std::optional<platform::RegistryValue> Win32Platform::read_registry_value(
    std::string_view key, std::string_view name) const {
  return win32::read_registry_value(HKEY_CURRENT_USER, key, name);
}

Status Win32Platform::write_registry_string(std::string_view key, std::string_view name,
                                            std::string_view value) {
  return win32::write_registry_string(HKEY_CURRENT_USER, key, name, value);
}

bool Win32Platform::webview_runtime_present() const { return webview_runtime_registered(); }

std::string Win32Platform::temp_folder() const {
  wchar_t buffer[MAX_PATH + 2];
  DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
  std::wstring folder =
      length > 0 && length <= MAX_PATH + 1 ? std::wstring(buffer, length) : L"C:\\Windows\\Temp\\";
  // "C:\Users\ana\Temp\" → "C:\Users\ana\Temp"; a drive root keeps its separator.
  while (folder.size() > 3 && is_separator(folder.back())) folder.pop_back();
  return to_utf8(folder);
}

std::optional<std::string> Win32Platform::local_app_data() const {
  return environment_variable("LOCALAPPDATA");
}

std::vector<std::string> Win32Platform::process_image_names() const {
  std::vector<std::string> names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    names.push_back(to_utf8(entry.szExeFile));
  CloseHandle(snapshot);
  return names;
}

std::optional<std::uint64_t> Win32Platform::free_bytes_available(const std::string& path) const {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(to_wide(path).c_str(), &available, nullptr, nullptr))
    return std::nullopt;
  return available.QuadPart;
}

std::optional<platform::FileAttributes> Win32Platform::file_attributes(
    const std::string& path) const {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(to_wide(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return platform::FileAttributes{
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
      static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
      to_file_time(data.ftLastWriteTime)};
}

Status Win32Platform::create_private_directories(const std::string& path) {
  std::wstring folder = to_wide(path);
  while (folder.size() > 3 && is_separator(folder.back())) folder.pop_back();
  // Parents first; those that exist already (or are a drive or share) just fail quietly.
  for (size_t i = 1; i < folder.size(); ++i) {
    if (is_separator(folder[i]) && !is_separator(folder[i - 1]))
      CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
  }
  if (CreateDirectoryW(folder.c_str(), nullptr)) return success();
  if (GetLastError() != ERROR_ALREADY_EXISTS) return last_error(path);
  // The user's temporary folder is private on Windows; still, never reuse a link or a file.
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error(path);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Error{path + ": " + system_error_text(ERROR_DIRECTORY)};
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return Error{path + ": " + system_error_text(ERROR_CANT_ACCESS_FILE)};
  return success();
}

Result<std::unique_ptr<platform::WritableFile>> Win32Platform::create_file(
    const std::string& path) {
  HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error(path);
  return std::unique_ptr<platform::WritableFile>(std::make_unique<Win32File>(file));
}

Result<std::unique_ptr<platform::ReadableFile>> Win32Platform::open_file(const std::string& path) {
  const std::wstring wide = to_wide(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  const DWORD error = retry_while_held([&] {
    file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return file == INVALID_HANDLE_VALUE ? GetLastError() : DWORD{0};
  });
  if (file == INVALID_HANDLE_VALUE) return Error{path + ": " + system_error_text(error)};
  return std::unique_ptr<platform::ReadableFile>(std::make_unique<Win32Reader>(file));
}

Status Win32Platform::delete_file(const std::string& path) {
  if (!DeleteFileW(to_wide(path).c_str())) return last_error(path);
  return success();
}

Status Win32Platform::remove_empty_directory(const std::string& path) {
  if (!RemoveDirectoryW(to_wide(path).c_str())) return last_error(path);
  return success();
}

bool Win32Platform::hold_folder_lock(const std::string& folder) {
  // Opened with no sharing: while this handle is open, no other process can open the file.
  HANDLE lock = CreateFileW(to_wide(folder + "\\.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  return lock != INVALID_HANDLE_VALUE;  // the handle stays open until the process ends
}

Result<std::unique_ptr<platform::WritableFile>> Win32Platform::create_log_file(
    const std::string& path) {
  // The user's temporary folder is private on Windows; a failed move only loses the old log.
  const std::wstring wide = to_wide(path);
  (void)MoveFileExW(wide.c_str(), (wide + L".1").c_str(), MOVEFILE_REPLACE_EXISTING);
  // Others may read the log while the setup runs, and a second setup may move it aside to ".1".
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error(path);
  return std::unique_ptr<platform::WritableFile>(std::make_unique<Win32File>(file));
}

Result<std::unique_ptr<platform::ChildProcess>> Win32Platform::spawn(
    const platform::ProcessStart& start) {
  const auto created = create_process_when_free(start.executable, start.command_line);
  if (!created) return Error{start.executable + ": " + system_error_text(created.error())};
  return std::unique_ptr<platform::ChildProcess>(std::make_unique<Win32Child>(created->hProcess));
}

Status Win32Platform::launch_detached(const std::string& executable,
                                      const std::string& working_folder) {
  const std::wstring folder = to_wide(working_folder);
  auto created = create_process(executable, "\"" + executable + "\"", &folder);
  if (!created) return Error{system_error_text(created.error())};
  CloseHandle(created->hProcess);
  return success();
}

std::int64_t Win32Platform::precise_system_time() const {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  return to_file_time(now);
}

void Win32Platform::sleep_for(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

bool Win32Platform::start_thread(std::function<void()> body) {
  return platform::start_detached_thread(std::move(body));
}

}  // namespace nyxol::win32
