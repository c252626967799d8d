#include "platform/win32/win32_platform.h"

// windows.h on its own, first: the other system headers need its types.
#include <windows.h>

#include <aclapi.h>
#include <ntsecapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <algorithm>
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

// Opened sharing for reading only: while it lives, nobody can open the file for writing, delete
// it or rename it, which is what keeps a checked program the same until it has started.
class Win32HeldFile final : public platform::HeldFile {
 public:
  Win32HeldFile(HANDLE file, std::string path) : file_(file), path_(std::move(path)) {}
  ~Win32HeldFile() override { CloseHandle(file_); }
  Win32HeldFile(const Win32HeldFile&) = delete;
  Win32HeldFile& operator=(const Win32HeldFile&) = delete;

  const std::string& path() const override { return path_; }

  // The path the system resolves the held handle to: a folder on the way that was re-pointed
  // (a junction) since the hold leads the start nowhere else. Empty when the system cannot tell.
  std::optional<std::string> final_path() const {
    DWORD size = GetFinalPathNameByHandleW(file_, nullptr, 0, VOLUME_NAME_DOS);
    if (size == 0) return std::nullopt;
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file_, path.data(), size, VOLUME_NAME_DOS);
    if (length == 0 || length >= size) return std::nullopt;
    path.resize(length);
    // "\\?\C:\..." and "\\?\UNC\server\share\...": the plain forms start the same file.
    if (path.starts_with(L"\\\\?\\UNC\\")) return to_utf8(L"\\" + path.substr(7));
    if (path.starts_with(L"\\\\?\\")) return to_utf8(path.substr(4));
    return to_utf8(path);
  }

  Result<std::size_t> read_some(std::span<std::byte> buffer) override {
    const DWORD chunk = buffer.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(buffer.size());
    DWORD read = 0;
    if (!ReadFile(file_, buffer.data(), chunk, &read, nullptr))
      return Error{system_error_text(GetLastError())};
    return static_cast<std::size_t>(read);
  }

 private:
  HANDLE file_;
  std::string path_;
};

// CreateProcessW may write into the command line, so it gets a buffer of its own. A failure is
// the system's code for it.
Result<PROCESS_INFORMATION, DWORD> create_process(const std::string& executable,
                                                  const std::string& command_line,
                                                  const std::string& working_folder) {
  std::wstring line = to_wide(command_line);
  const std::wstring folder = to_wide(working_folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(to_wide(executable).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info))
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

// Retried only for a program the setup holds: then whoever else has it open can at most read it,
// and what starts after the wait is still the file that was checked.
Result<PROCESS_INFORMATION, DWORD> create_process_for(const platform::ProcessStart& start) {
  Result<PROCESS_INFORMATION, DWORD> created = DWORD{ERROR_INVALID_FUNCTION};
  // A held program starts by the path its handle resolves to; the command line keeps the path
  // the program was written to, which is what it sees as its own name.
  std::string program = start.executable;
  if (const auto* held = dynamic_cast<const Win32HeldFile*>(start.held)) {
    if (auto final_path = held->final_path()) program = std::move(*final_path);
  }
  const auto attempt = [&] {
    created = create_process(program, start.command_line, start.working_folder);
    return created ? DWORD{0} : created.error();
  };
  if (start.held)
    retry_while_held(attempt);
  else
    attempt();
  return created;
}

// The user the setup runs as (the system account too, when an administrator's tool runs it).
class TokenUser {
 public:
  TokenUser() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
    buffer_.resize(size);
    if (size == 0 || !GetTokenInformation(token, ::TokenUser, buffer_.data(), size, &size))
      buffer_.clear();
    CloseHandle(token);
  }
  PSID sid() const {
    return buffer_.empty() ? nullptr
                           : reinterpret_cast<const TOKEN_USER*>(buffer_.data())->User.Sid;
  }

 private:
  std::vector<BYTE> buffer_;
};

// A protected DACL with one entry: full access for the user, inherited by everything inside.
// Nothing of the parent's (a machine-wide temporary folder lets every user in) carries over.
class OwnerOnlySecurity {
 public:
  explicit OwnerOnlySecurity(PSID user) {
    const DWORD acl_size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user);
    acl_.resize(acl_size);
    auto* acl = reinterpret_cast<PACL>(acl_.data());
    valid_ = InitializeAcl(acl, acl_size, ACL_REVISION) &&
             AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                   FILE_ALL_ACCESS, user) &&
             InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
             SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
             SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  bool valid() const { return valid_; }
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool valid_ = false;
};

// Letters that no file system folds together, five bits each.
std::wstring random_letters(std::size_t count) {
  constexpr wchar_t alphabet[] = L"abcdefghijklmnopqrstuvwxyz234567";
  std::vector<unsigned char> bytes(count);
  if (!RtlGenRandom(bytes.data(), static_cast<ULONG>(bytes.size()))) return {};
  std::wstring letters;
  for (const unsigned char byte : bytes) letters += alphabet[byte & 31];
  return letters;
}

// A real folder (no link) whose owner is the user: an elevated setup's objects belong to the
// administrators (the token's default owner), which counts as the user's own too.
DWORD check_own_folder(const std::wstring& folder, PSID user) {
  HANDLE handle = CreateFileW(folder.c_str(), READ_CONTROL | FILE_LIST_DIRECTORY,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD error = ERROR_SUCCESS;
  BY_HANDLE_FILE_INFORMATION info{};
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!GetFileInformationByHandle(handle, &info)) {
    error = GetLastError();
  } else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
             (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    error = ERROR_CANT_ACCESS_FILE;
  } else if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                             nullptr, nullptr, &descriptor) != ERROR_SUCCESS ||
             !owner) {
    error = ERROR_INVALID_OWNER;
  } else if (!EqualSid(owner, user)) {
    HANDLE token = nullptr;
    alignas(TOKEN_OWNER) BYTE buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_OWNER)];
    DWORD size = 0;
    const bool token_owner = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) &&
                             GetTokenInformation(token, TokenOwner, buffer, sizeof buffer, &size) &&
                             EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(buffer)->Owner);
    if (token) CloseHandle(token);
    if (!token_owner) error = ERROR_INVALID_OWNER;
  }
  if (descriptor) LocalFree(descriptor);
  CloseHandle(handle);
  return error;
}

// The names in a folder, without "." and "..".
Result<std::vector<std::string>, DWORD> list_names(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return GetLastError();
  std::vector<std::string> names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(to_utf8(std::wstring(name)));
  } while (FindNextFileW(find, &entry));
  const DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) return error;
  return names;
}

class Win32FolderLock final : public platform::FolderLock {
 public:
  explicit Win32FolderLock(HANDLE file) : file_(file) {}
  ~Win32FolderLock() override { CloseHandle(file_); }
  Win32FolderLock(const Win32FolderLock&) = delete;
  Win32FolderLock& operator=(const Win32FolderLock&) = delete;

 private:
  HANDLE file_;
};

// The executable file name of a process, or empty.
std::wstring image_file_name(DWORD process_id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (!process) return {};
  wchar_t path[MAX_PATH + 1];
  DWORD length = MAX_PATH + 1;
  const bool named = QueryFullProcessImageNameW(process, 0, path, &length);
  CloseHandle(process);
  if (!named) return {};
  const std::wstring_view full(path, length);
  const std::size_t slash = full.find_last_of(L"\\/");
  return std::wstring(slash == std::wstring_view::npos ? full : full.substr(slash + 1));
}

struct WindowSearch {
  std::wstring title;
  std::wstring image;
  HWND found = nullptr;
};

BOOL CALLBACK match_setup_window(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<WindowSearch*>(data);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == GetCurrentProcessId() || GetWindow(window, GW_OWNER)) return TRUE;
  wchar_t title[256];
  const int length = GetWindowTextW(window, title, 256);
  if (std::wstring_view(title, length > 0 ? length : 0) != search.title) return TRUE;
  if (lstrcmpiW(image_file_name(process_id).c_str(), search.image.c_str()) != 0) return TRUE;
  search.found = window;
  return FALSE;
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

namespace {

// GetTempPath2W (Windows 11, and Windows 10 since its 2021 updates) answers as GetTempPathW does,
// except for the system account: that gets the protected C:\Windows\SystemTemp instead of the
// C:\Windows\Temp every user may write to. Looked up by name: older systems lack it.
using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);

GetTempPath2Function temp_path_function() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const FARPROC found = kernel ? GetProcAddress(kernel, "GetTempPath2W") : nullptr;
  return found ? reinterpret_cast<GetTempPath2Function>(reinterpret_cast<void*>(found))
               : &GetTempPathW;
}

std::optional<std::wstring> reported_temp_folder() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD length = temp_path_function()(MAX_PATH + 2, buffer);
  if (length == 0 || length > MAX_PATH + 1) return std::nullopt;
  return std::wstring(buffer, length);
}

}  // namespace

bool Win32Platform::temp_folder_is_machines() const { return !reported_temp_folder(); }

std::string Win32Platform::temp_folder() const {
  std::wstring folder = reported_temp_folder().value_or(L"C:\\Windows\\Temp\\");
  // "C:\Users\ana\Temp\" → "C:\Users\ana\Temp"; a drive root keeps its separator.
  while (folder.size() > 3 && is_separator(folder.back())) folder.pop_back();
  return to_utf8(folder);
}

bool Win32Platform::keeps_access_lists(const std::string& folder) const {
  const HANDLE handle = CreateFileW(to_wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;  // the folder's own checks then say why
  DWORD flags = 0;
  const bool read =
      GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  CloseHandle(handle);
  return !read || (flags & FILE_PERSISTENT_ACLS) != 0;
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

std::optional<std::string> Win32Platform::full_path_name(const std::string& path) const {
  const std::wstring wide = to_wide(path);
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return to_utf8(full);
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

Result<std::string> Win32Platform::create_fresh_private_folder(const std::string& parent,
                                                               std::string_view prefix) {
  const TokenUser user;
  if (!user.sid()) return last_error("the user's identity");
  OwnerOnlySecurity security(user.sid());
  if (!security.valid()) return last_error("the folder's access list");
  std::wstring base = to_wide(parent);
  while (!base.empty() && is_separator(base.back())) base.pop_back();
  base += L'\\';
  base += to_wide(prefix);
  // Sixty bits a name: a taken one is never reused, and a run of taken ones is someone's doing.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring letters = random_letters(12);
    if (letters.empty()) return last_error("random folder name");
    const std::wstring folder = base + letters;
    if (!CreateDirectoryW(folder.c_str(), security.attributes())) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return last_error(to_utf8(folder));
    }
    DWORD error = check_own_folder(folder, user.sid());
    if (error == ERROR_SUCCESS) {
      const auto names = list_names(folder);
      error = !names ? names.error() : names->empty() ? DWORD{ERROR_SUCCESS} : ERROR_DIR_NOT_EMPTY;
    }
    if (error != ERROR_SUCCESS) {
      RemoveDirectoryW(folder.c_str());
      return Error{to_utf8(folder) + ": " + system_error_text(error)};
    }
    return to_utf8(folder);
  }
  return Error{to_utf8(base) + "…: " + system_error_text(ERROR_ALREADY_EXISTS)};
}

Result<std::unique_ptr<platform::HeldFile>> Win32Platform::hold_file(const std::string& path) {
  const std::wstring wide = to_wide(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  const DWORD error = retry_while_held([&] {
    file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return file == INVALID_HANDLE_VALUE ? GetLastError() : DWORD{0};
  });
  if (file == INVALID_HANDLE_VALUE) return Error{path + ": " + system_error_text(error)};
  return std::unique_ptr<platform::HeldFile>(std::make_unique<Win32HeldFile>(file, path));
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
  // Never let go: the handle stays open until the process ends.
  return lock_folder(folder).release() != nullptr;
}

std::unique_ptr<platform::FolderLock> Win32Platform::lock_folder(const std::string& folder) {
  // Opened with no sharing: while this handle is open, no other process can open the file.
  const std::string path = folder + "\\" + std::string(platform::folder_lock_name);
  HANDLE lock = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (lock == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32FolderLock>(lock);
}

Result<std::vector<std::string>> Win32Platform::folder_names(const std::string& folder) {
  auto names = list_names(to_wide(folder));
  if (!names) return Error{folder + ": " + system_error_text(names.error())};
  return std::move(*names);
}

platform::LeftFolder Win32Platform::remove_left_folder(const std::string& parent,
                                                       const std::string& name,
                                                       const std::vector<std::string>& removable) {
  using platform::LeftFolder;
  const TokenUser user;
  const std::string folder = parent + "\\" + name;
  const std::wstring wide = to_wide(folder);
  if (!user.sid() || check_own_folder(wide, user.sid()) != ERROR_SUCCESS) return LeftFolder::kept;
  const auto names = list_names(wide);
  if (!names) return LeftFolder::kept;
  for (const std::string& entry : *names) {
    if (std::find(removable.begin(), removable.end(), entry) == removable.end())
      return LeftFolder::kept;
  }
  auto lock = lock_folder(folder);
  if (!lock) return LeftFolder::in_use;
  const std::string lock_name(platform::folder_lock_name);
  for (const std::string& entry : *names) {
    // A running program's file cannot be deleted: its payload installer is still at work.
    if (entry != lock_name && !DeleteFileW(to_wide(folder + "\\" + entry).c_str()))
      return GetLastError() == ERROR_ACCESS_DENIED ? LeftFolder::in_use : LeftFolder::kept;
  }
  lock.reset();
  (void)DeleteFileW(to_wide(folder + "\\" + lock_name).c_str());
  return RemoveDirectoryW(wide.c_str()) ? LeftFolder::removed : LeftFolder::kept;
}

Result<bool> Win32Platform::take_setup_lock(std::string_view name, std::chrono::milliseconds wait) {
  // A file in the user's own local application data, opened with no sharing: one per user, seen
  // from every session (a remote desktop, a scheduled task) and by elevated and normal setups of
  // the user alike, which a mutex of one session is not. The system closes it when the process
  // ends in any way, killed too.
  const auto data = local_app_data();
  if (!data || data->empty()) return Error{"no local application data folder for the user"};
  const std::string folder = *data + "\\" + std::string(name);
  if (const Status made = create_private_directories(folder); !made) return made.error();
  const std::wstring path = to_wide(folder + "\\" + std::string(platform::folder_lock_name));
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (;;) {
    // Never let go: the handle stays open until the process ends. No link is followed.
    const HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (lock != INVALID_HANDLE_VALUE) return true;
    const DWORD error = GetLastError();
    // Only a file another process has open is another setup; any other failure is no lock.
    if (error != ERROR_SHARING_VIOLATION)
      return Error{to_utf8(path) + ": " + system_error_text(error)};
    if (GetTickCount64() >= deadline) return false;
    Sleep(100);
  }
}

bool Win32Platform::show_other_setup_window(std::string_view title) {
  WindowSearch search{to_wide(title), image_file_name(GetCurrentProcessId()), nullptr};
  if (search.image.empty()) return false;
  EnumWindows(match_setup_window, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
  return true;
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
  const auto created = create_process_for(start);
  if (!created) return Error{start.executable + ": " + system_error_text(created.error())};
  return std::unique_ptr<platform::ChildProcess>(std::make_unique<Win32Child>(created->hProcess));
}

Status Win32Platform::launch_detached(const std::string& executable,
                                      const std::string& working_folder) {
  auto created = create_process(executable, "\"" + executable + "\"", working_folder);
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
