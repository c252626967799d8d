// Finds the installed WebView2 runtime the way the SDK's own loader does, and asks its runtime
// library for an environment. mingw-w64 cannot link the SDK's static loader, and the setup is one
// executable, so this small part of it is ours.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nyxol::shell::webview2 {

// A runtime version: four numbers, "120.0.2210.91".
struct RuntimeVersion {
  std::array<unsigned, 4> parts{};
  auto operator<=>(const RuntimeVersion&) const = default;
};

std::optional<RuntimeVersion> parse_runtime_version(std::string_view text);

// The oldest runtime with every interface the shell and its lockdown use but the optional caption
// regions: the last of them, the swipe setting (ICoreWebView2Settings6), came with SDK 1.0.992.28,
// and runtimes number their builds as the SDK that first supports them does. A runtime whose
// version claims more than it has is still refused, by the lockdown (webview2.lockdown.h).
inline constexpr RuntimeVersion minimum_runtime_version{{94, 0, 992, 31}};
inline constexpr std::wstring_view minimum_runtime_version_text = L"94.0.992.31";

struct InstalledRuntime {
  std::wstring library;  // ...\EBWebView\x64\EmbeddedBrowserWebView.dll
  RuntimeVersion version;
};

// The first installed runtime, by release channel (stable, beta, dev, canary), that is new enough
// and whose library exists; empty when there is none. Within a channel the machine's install comes
// before the user's own, as the documentation of environment creation orders them ("first at the
// machine level, and then per user").
std::optional<InstalledRuntime> find_installed_runtime();

// Makes the calling thread a single-threaded apartment, as the web view's objects and the folder
// dialog require. False when it cannot be one: COM is not available, or the thread has already
// joined the multithreaded apartment (RPC_E_CHANGED_MODE).
bool enter_single_threaded_apartment();

// The runtime library, loaded for the life of the shell.
class RuntimeLibrary {
 public:
  // By its full path, and its own dependencies from its folder and the system's only: never from
  // the setup's folder. A path that is not absolute is refused.
  static std::optional<RuntimeLibrary> load(const InstalledRuntime& runtime);
  RuntimeLibrary(RuntimeLibrary&& other) noexcept;
  RuntimeLibrary& operator=(RuntimeLibrary&&) = delete;
  ~RuntimeLibrary();

  // Starts creating an environment for an installed runtime; `handler` (an
  // ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler) hears the outcome, and `options`
  // (an ICoreWebView2EnvironmentOptions) may be null.
  HRESULT create_environment(const wchar_t* data_folder, IUnknown* options,
                             IUnknown* handler) const;

 private:
  using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(bool, int, const wchar_t*, IUnknown*,
                                                     IUnknown*);
  RuntimeLibrary(HMODULE module, CreateEnvironment create) : module_(module), create_(create) {}

  HMODULE module_ = nullptr;
  CreateEnvironment create_ = nullptr;
};

}  // namespace nyxol::shell::webview2
