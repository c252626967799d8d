/*
 * Reads and writes values through the Win32 registry calls in the 64-bit view. Values come back as
 * raw UTF-16 with their type, and webview_runtime_registered checks a client key's "pv" value in
 * three places.
 */
#include "platform/win32/registry.h"

#include <array>
#include <string>
#include <vector>

#include "base/wide_text.h"
#include "platform/registry_value_text.h"
#include "platform/win32/system_error_text.h"

namespace nyxol::win32 {
namespace {

// Owns one open key and closes it when destroyed; it cannot be copied, so each key is closed once.
// out() lets the Reg*Ex calls fill it in.
class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle() {
    if (key_) RegCloseKey(key_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

platform::RegistryValueType type_of(DWORD type) {
  switch (type) {
    case REG_SZ: return platform::RegistryValueType::string;
    case REG_EXPAND_SZ: return platform::RegistryValueType::expandable_string;
    case REG_MULTI_SZ: return platform::RegistryValueType::multi_string;
    // Other types map to other, which registry_value_text treats as absent.
    default: return platform::RegistryValueType::other;
  }
}

}  // namespace

std::optional<platform::RegistryValue> read_registry_value(HKEY root, std::string_view key,
                                                           std::string_view name) {
  KeyHandle handle;
  if (RegOpenKeyExW(root, to_wide(key).c_str(), 0, KEY_READ | KEY_WOW64_64KEY, handle.out()) !=
      ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring value_name = to_wide(name);
  std::vector<BYTE> data(256);
  DWORD type = 0;
  // The value may grow between the size query and the read; ask again until it fits.
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD size = static_cast<DWORD>(data.size());
    LONG rc =
        RegQueryValueExW(handle.get(), value_name.c_str(), nullptr, &type, data.data(), &size);
    // size now holds the needed byte count. For a 600-byte value, the 256-byte first read fails
    // and the buffer grows to 602; after eight attempts the read gives up as absent.
    if (rc == ERROR_MORE_DATA) {
      data.resize(size + sizeof(wchar_t));
      continue;
    }
    if (rc != ERROR_SUCCESS) return std::nullopt;
    // Whole UTF-16 units of the returned bytes are copied as they are, trailing NULs included;
    // registry_value_text strips them later.
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::copy_n(data.data(), text.size() * sizeof(char16_t), reinterpret_cast<BYTE*>(text.data()));
    return platform::RegistryValue{type_of(type), std::move(text)};
  }
  return std::nullopt;
}

Status write_registry_string(HKEY root, std::string_view key, std::string_view name,
                             std::string_view value) {
  KeyHandle handle;
  LONG rc = RegCreateKeyExW(root, to_wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, handle.out(), nullptr);
  if (rc == ERROR_SUCCESS) {
    const std::wstring text = to_wide(value);
    // Includes the terminating NUL, so "abc" is stored as 8 bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    rc = RegSetValueExW(handle.get(), to_wide(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  }
  // Failing to create or open the key and failing to set the value both turn their code into text
  // here.
  if (rc != ERROR_SUCCESS) return Error{system_error_text(static_cast<std::uint32_t>(rc))};
  return success();
}

bool webview_runtime_registered() {
  constexpr std::string_view client =
      "Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
  struct Place {
    HKEY root;
    std::string_view prefix;
  };
  // The machine's 32-bit view is checked first, then the machine's 64-bit view, then the current
  // user.
  const std::array<Place, 3> places{{
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\"},
      {HKEY_CURRENT_USER, "Software\\"},
  }};
  for (const Place& place : places) {
    auto value =
        read_registry_value(place.root, std::string(place.prefix) + std::string(client), "pv");
    if (!value) continue;
    std::optional<std::string> version = platform::registry_value_text(*value);
    if (version && !version->empty() && *version != "0.0.0.0") return true;
  }
  return false;
}

}  // namespace nyxol::win32
