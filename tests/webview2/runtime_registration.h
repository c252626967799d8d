// Registers runtime folders the way the runtime's installer does, in this Wine prefix's registry,
// and takes them away again.
#pragma once

#include <windows.h>

#include <string>

#include "base/wide_text.h"
#include "native_test_system.h"

namespace nyxol::webview2_test {

inline constexpr const wchar_t* stable_channel = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr const wchar_t* beta_channel = L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";

// A folder of the double, by version ("120.0.2210.91"), as Windows path text.
inline std::string runtime_folder(const std::string& version) {
  return handover::native_path(std::string(NYXOL_RUNTIME_ROOT) + "/" + version);
}

inline std::wstring client_state_key(const wchar_t* channel) {
  return std::wstring(L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\") + channel;
}

// Where the update client records the install folder: the 32-bit view, as it is a 32-bit program;
// under HKEY_CURRENT_USER for a runtime installed for the user, HKEY_LOCAL_MACHINE for all users.
inline void register_runtime(const wchar_t* channel, const std::string& folder,
                             HKEY root = HKEY_CURRENT_USER) {
  HKEY key = nullptr;
  RegCreateKeyExW(root, client_state_key(channel).c_str(), 0, nullptr, 0,
                  KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  const std::wstring value = win32::to_wide(folder);
  RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// The presence test the setup makes before window mode: a "pv" version for the user.
inline void register_presence(const std::string& version) {
  HKEY key = nullptr;
  RegCreateKeyExW(
      HKEY_CURRENT_USER,
      (std::wstring(L"Software\\Microsoft\\EdgeUpdate\\Clients\\") + stable_channel).c_str(), 0,
      nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  const std::wstring value = win32::to_wide(version);
  RegSetValueExW(key, L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

inline void forget_runtimes() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const wchar_t* channel : {stable_channel, beta_channel}) {
      RegDeleteKeyExW(root, client_state_key(channel).c_str(), KEY_WOW64_32KEY, 0);
    }
  }
  RegDeleteKeyW(
      HKEY_CURRENT_USER,
      (std::wstring(L"Software\\Microsoft\\EdgeUpdate\\Clients\\") + stable_channel).c_str());
}

}  // namespace nyxol::webview2_test
