// What the end-to-end tests need of the machine they run on, the same on Linux and on Windows
// (under Wine): the native platform, a sandbox folder, environment changes that children inherit,
// and starting a program with an exact argument text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "base/wide_text.h"
#include "platform/win32/win32_platform.h"
#else
#include <cstdlib>

#include "platform/posix/posix_platform.h"
#endif

namespace nyxol::handover {
namespace fs = std::filesystem;

#ifdef _WIN32
using NativePlatform = win32::Win32Platform;
inline NativePlatform make_platform() { return NativePlatform(); }
inline constexpr const char* launcher_file_name = "nyxol-launcher.exe";
inline constexpr const char* uninstaller_file_name = "uninstall.exe";
#else
using NativePlatform = posix::PosixPlatform;
inline NativePlatform make_platform() { return NativePlatform(nullptr); }
inline constexpr const char* launcher_file_name = "nyxol-launcher";
inline constexpr const char* uninstaller_file_name = "uninstall";
#endif

inline constexpr const char* probe_setup = NYXOL_PROBE_SETUP;
inline constexpr const char* real_setup = NYXOL_REAL_SETUP;

// Paths the build hands over are Linux paths; under Wine the Linux root is drive Z:.
inline std::string native_path(const std::string& path) {
#ifdef _WIN32
  if (path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
#else
  return path;
#endif
}

inline std::optional<std::string> current_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Sets a variable in this process's environment, which children inherit; empty removes it.
inline void set_variable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // The C runtime's copy first: "NAME=" removes the variable there and from the system's block,
  // so an empty value is set in the system's block only afterwards.
  _putenv((name + "=" + value.value_or("")).c_str());
  SetEnvironmentVariableW(win32::to_wide(name).c_str(),
                          value ? win32::to_wide(*value).c_str() : nullptr);
#else
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
#endif
}

// A fresh folder in the temporary folder, removed with its contents afterwards.
class Sandbox {
 public:
  Sandbox() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("nyxol-handover-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Environment changes for one test, undone afterwards. On Linux the user's folders (home,
// configuration with the registry store, data) move into the sandbox.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const fs::path& sandbox) {
#ifndef _WIN32
    set("HOME", sandbox.string());
    set("XDG_CONFIG_HOME", (sandbox / "config").string());
    set("XDG_DATA_HOME", (sandbox / "data").string());
#else
    (void)sandbox;
#endif
  }
  ~ScopedEnvironment() {
    for (auto& [name, value] : saved_) set_variable(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) saved_[name] = current_variable(name);
    set_variable(name, value);
  }

  // The setup finds no web view runtime (Linux: no display; a fresh Wine prefix has none).
  void hide_web_view() {
#ifndef _WIN32
    set("DISPLAY", std::nullopt);
    set("WAYLAND_DISPLAY", std::nullopt);
#endif
  }

  void set_temp_folder(const std::string& folder) {
#ifdef _WIN32
    set("TMP", folder);
    set("TEMP", folder);
#else
    set("TMPDIR", folder);
#endif
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Starts a program the way a user or a script does, with this exact argument text, and waits.
inline std::optional<std::int32_t> run_program(platform::Platform& platform,
                                               const std::string& program,
                                               const std::string& text) {
  platform::ProcessStart start{program, text,
                               "\"" + program + "\"" + (text.empty() ? "" : " " + text)};
  auto child = platform.spawn(start);
  if (!child) return std::nullopt;
  return (*child)->wait();
}

// What the recording payload (payload_probe.cpp) wrote: "key=value" lines.
inline std::map<std::string, std::string> read_record(const fs::path& file) {
  std::map<std::string, std::string> record;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    size_t equals = line.find('=');
    if (equals != std::string::npos) record[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return record;
}

// Where the stand-in installer puts its shortcuts.
inline std::vector<fs::path> shortcut_files(const fs::path& sandbox) {
#ifdef _WIN32
  (void)sandbox;
  const fs::path programs = fs::path(current_variable("APPDATA").value_or("")) / "Microsoft" /
                            "Windows" / "Start Menu" / "Programs";
  return {programs / "NyxolLauncher.lnk"};
#else
  return {sandbox / "data" / "applications" / "nyxol-launcher.desktop",
          sandbox / "Desktop" / "nyxol-launcher.desktop"};
#endif
}

}  // namespace nyxol::handover
