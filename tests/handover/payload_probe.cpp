// Stands in for the payload installer in the handover tests: writes down what it was given (its
// argument text, where it runs from, the web view variables it inherited) to the file named by
// NYXOL_HANDOVER_RECORD, and exits with the code of an "/EXIT=<n>" word, 0 without one.
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "core/command_line.h"
#include "core/text.h"
#else
#include <unistd.h>

#include <climits>
#endif

namespace {

constexpr std::array<const char*, 6> kWebViewVariables{
    "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_USER_DATA_FOLDER",
    "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",    "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
    "WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",     "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER",
};

#ifdef _WIN32
std::string argument_text(int, char**) {
  const wchar_t* line = GetCommandLineW();
  return nyxol::core::read_arg_tail(std::u16string(line, line + wcslen(line)));
}
std::string own_path() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return nyxol::core::utf16_to_utf8(std::u16string(path, path + length));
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

int requested_exit_code(const std::string& text) {
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (word.rfind("/EXIT=", 0) == 0) return std::atoi(word.c_str() + 6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = argument_text(argc, argv);
  if (const char* record = std::getenv("NYXOL_HANDOVER_RECORD")) {
    std::ofstream out(record, std::ios::binary);
    out << "arguments=" << text << "\n";
    out << "program=" << own_path() << "\n";
    for (const char* name : kWebViewVariables) {
      const char* value = std::getenv(name);
      out << name << "=" << (value ? value : "<unset>") << "\n";
    }
  }
  return requested_exit_code(text);
}
