// Reading the setup's own command line: the argument tail, the switches, and the argument text for
// an automatic update run. Pure text work; the payload installer's "/D=" word always runs to the
// end of the line, so every scan stops there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nyxol::core {

struct Switches {
  bool silent = false;  // "/S"
  bool p = false;       // "/P"
  bool update = false;  // "/UPDATE"
  bool update_mode() const { return p || update; }
  bool operator==(const Switches&) const = default;
};

// The command line after the executable path, without leading whitespace, in UTF-8. The path is
// either quoted (up to the next double quote) or runs to the first whitespace; there is no escape
// character.
std::string read_arg_tail(std::u16string_view command_line);

Switches scan_switches(std::string_view tail);

// The argument text of an update run: "/S" first unless the tail has one ("/P" becomes "/S"), the
// other words and the blanks between them as given, and a closing "/D=" part, unchanged, when the
// tail carries one.
std::string build_installer_args(std::string_view tail);

// The folder named by the closing "/D=" part of installer arguments, to the end of the text;
// empty when there is none.
std::optional<std::string_view> installer_args_folder(std::string_view installer_args);

}  // namespace nyxol::core
