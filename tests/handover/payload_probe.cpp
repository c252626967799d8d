// Stands in for the payload installer in the handover tests: writes down what it was given (its
// argument text, where it runs from, the web view variables it inherited) to the file named by
// NYXOL_HANDOVER_RECORD, and exits with the code of an "/EXIT=<n>" word, 0 without one. A
// "/HOLD=<file>" word keeps it running until that file exists. On Windows, a "/LOAD=<name>" word
// loads a library by its bare name, as an installer loads its helpers, and records whether one
// was found. For a run from the setup's form, whose arguments the setup makes itself, the
// environment says the same: NYXOL_PROBE_HOLD names the file to wait for, and with
// NYXOL_PROBE_INSTALLS_LAUNCHER set the probe copies itself into the "/D=" folder as the launcher,
// where a start of it writes its own record.
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "core/command_line.h"
#include "core/paths.h"

#ifdef _WIN32
#include <windows.h>

#include "base/text.h"
#else
#include <unistd.h>

#include <climits>
#endif

namespace {

constexpr std::array<const char*, 8> webview_variables{
    "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_USER_DATA_FOLDER",
    "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",    "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
    "WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",     "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER",
    "WEBVIEW2_CHANNEL_SEARCH_KIND",          "WEBVIEW2_RELEASE_CHANNELS",
};

#ifdef _WIN32
std::string argument_text(int, char**) {
  const wchar_t* line = GetCommandLineW();
  return nyxol::core::read_arg_tail(std::u16string(line, line + wcslen(line)));
}
std::string own_path() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return nyxol::utf16_to_utf8(std::u16string(path, path + length));
}
#else
// The setup hands the text over as one argument; anything else is recorded as a fault.
std::string argument_text(int argc, char** argv) {
  if (argc == 1) return "";
  if (argc == 2) return argv[1];
  return "<split into " + std::to_string(argc - 1) + " arguments>";
}
std::string own_path() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
}
#endif

// The rest of the first word that begins with `prefix`.
std::optional<std::string> word_value(const std::string& text, const std::string& prefix) {
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (word.rfind(prefix, 0) == 0) return word.substr(prefix.size());
  }
  return std::nullopt;
}

void hold_while_missing(const std::string& file) {
  while (!std::filesystem::exists(file)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The probe itself, as the launcher an installation leaves in its folder.
void install_as_launcher(const std::string& text) {
#ifdef _WIN32
  constexpr auto family = nyxol::platform::OsFamily::windows;
#else
  constexpr auto family = nyxol::platform::OsFamily::posix;
#endif
  const auto folder = nyxol::core::installer_args_folder(text);
  if (!folder || folder->empty()) return;
  const std::string target =
      nyxol::core::join_path(family, *folder, nyxol::core::launcher_file_name(family));
  std::filesystem::create_directories(std::string(*folder));
  std::filesystem::copy_file(own_path(), target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = argument_text(argc, argv);
  if (const char* record = std::getenv("NYXOL_HANDOVER_RECORD")) {
    std::ofstream out(record, std::ios::binary);
    out << "arguments=" << text << "\n";
    out << "program=" << own_path() << "\n";
    out << "folder=" << std::filesystem::current_path().string() << "\n";
#ifdef _WIN32
    if (auto name = word_value(text, "/LOAD=")) {
      const std::wstring wide(name->begin(), name->end());
      out << "library=" << (LoadLibraryW(wide.c_str()) ? "loaded" : "missing") << "\n";
    }
#endif
    for (const char* name : webview_variables) {
      const char* value = std::getenv(name);
      out << name << "=" << (value ? value : "<unset>") << "\n";
    }
  }
  if (auto hold = word_value(text, "/HOLD=")) hold_while_missing(*hold);
  if (const char* hold = std::getenv("NYXOL_PROBE_HOLD")) hold_while_missing(hold);
  if (std::getenv("NYXOL_PROBE_INSTALLS_LAUNCHER")) install_as_launcher(text);
  return std::atoi(word_value(text, "/EXIT=").value_or("0").c_str());
}
