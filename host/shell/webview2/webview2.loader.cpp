#include "shell/webview2/webview2.loader.h"

#include <objbase.h>

#include <charconv>
#include <utility>

#include "base/wide_text.h"

namespace nyxol::shell::webview2 {

namespace {

// The runtime's update client keeps each channel's install folder here, in the 32-bit view.
constexpr std::wstring_view client_state_key = L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr std::array<std::wstring_view, 4> channels{
    L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",  // stable
    L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",  // beta
    L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",  // dev
    L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}",  // canary
};
constexpr wchar_t install_folder_value[] = L"EBWebView";
constexpr std::wstring_view library_below_folder = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// The runtime library's entry point; the SDK's loader calls it with these arguments too.
constexpr char create_environment_export[] = "CreateWebViewEnvironmentWithOptionsInternal";
constexpr int installed_runtime = 0;

std::optional<std::wstring> read_install_folder(HKEY root, std::wstring_view channel) {
  const std::wstring key = std::wstring(client_state_key) + std::wstring(channel);
  DWORD bytes = 0;
  const DWORD flags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY;
  if (RegGetValueW(root, key.c_str(), install_folder_value, flags, nullptr, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      bytes < sizeof(wchar_t)) {
    return std::nullopt;
  }
  std::wstring folder(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(root, key.c_str(), install_folder_value, flags, nullptr, folder.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  folder.resize(bytes / sizeof(wchar_t));
  while (!folder.empty() && (folder.back() == L'\0' || folder.back() == L'\\')) folder.pop_back();
  if (folder.empty()) return std::nullopt;
  return folder;
}

// The install folder's last component names the version: "...\Application\120.0.2210.91".
std::optional<InstalledRuntime> runtime_in(const std::wstring& folder) {
  const std::size_t slash = folder.find_last_of(L"\\/");
  const std::wstring_view last =
      std::wstring_view(folder).substr(slash == std::wstring::npos ? 0 : slash + 1);
  auto version = parse_runtime_version(win32::to_utf8(last));
  if (!version || *version < minimum_runtime_version) return std::nullopt;
  std::wstring library = folder + std::wstring(library_below_folder);
  if (GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return InstalledRuntime{std::move(library), *version};
}

}  // namespace

std::optional<RuntimeVersion> parse_runtime_version(std::string_view text) {
  RuntimeVersion version;
  for (std::size_t i = 0; i < version.parts.size(); ++i) {
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, version.parts[i]);
    if (error != std::errc{} || next == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(next - text.data()));
    const bool last = i + 1 == version.parts.size();
    if (last ? !text.empty() : !text.starts_with('.')) return std::nullopt;
    if (!last) text.remove_prefix(1);
  }
  return version;
}

std::optional<InstalledRuntime> find_installed_runtime() {
  for (std::wstring_view channel : channels) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      auto folder = read_install_folder(root, channel);
      if (!folder) continue;
      if (auto runtime = runtime_in(*folder)) return runtime;
    }
  }
  return std::nullopt;
}

bool enter_single_threaded_apartment() {
  // S_FALSE: this thread is a single-threaded apartment already. RPC_E_CHANGED_MODE means it is
  // not, and the web view's objects would then be used from the wrong apartment.
  return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

std::optional<RuntimeLibrary> RuntimeLibrary::load(const InstalledRuntime& runtime) {
  // These search flags take a fully qualified path only, so a relative one read from the
  // registry cannot resolve against the current folder either.
  HMODULE module = LoadLibraryExW(runtime.library.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return std::nullopt;
  auto create = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(module, create_environment_export)));
  if (!create) {
    FreeLibrary(module);
    return std::nullopt;
  }
  return RuntimeLibrary(module, create);
}

RuntimeLibrary::RuntimeLibrary(RuntimeLibrary&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)),
      create_(std::exchange(other.create_, nullptr)) {}

RuntimeLibrary::~RuntimeLibrary() {
  if (!module_) return;
  // The library says when its objects are all gone; until then it must stay mapped.
  using CanUnload = HRESULT(STDAPICALLTYPE*)();
  auto can_unload = reinterpret_cast<CanUnload>(
      reinterpret_cast<void*>(GetProcAddress(module_, "DllCanUnloadNow")));
  if (can_unload && can_unload() == S_OK) FreeLibrary(module_);
}

HRESULT RuntimeLibrary::create_environment(const wchar_t* data_folder, IUnknown* options,
                                           IUnknown* handler) const {
  return create_(true, installed_runtime, data_folder, options, handler);
}

}  // namespace nyxol::shell::webview2
