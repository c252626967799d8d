#include "desktop_entry.h"

namespace nyxol::payload {
namespace {

// A desktop file's own escapes for string values: backslash and the control characters.
std::string escape_string_value(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string desktop_exec_argument(const std::string& path) {
  // Inside a quoted Exec argument, ", `, $ and \ take a backslash; % is doubled (field codes).
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return escape_string_value(quoted);
}

std::string desktop_entry_text(const std::filesystem::path& launcher,
                               const std::filesystem::path& working_dir) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=NyxolLauncher\n"
         "Comment=Halvorn game network launcher\n"
         "Exec=" +
         desktop_exec_argument(launcher.string()) +
         "\n"
         "Path=" +
         escape_string_value(working_dir.string()) +
         "\n"
         "Terminal=false\n"
         "Categories=Game;\n";
}

}  // namespace nyxol::payload
