#include "core/command_line.h"

#include "base/text.h"

namespace nyxol::core {

namespace {

// The first word of `text` (which starts with no whitespace) and what follows it.
struct Split {
  std::string_view word;
  std::string_view rest;
};

Split split_first_word(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const DecodedChar d = decode_utf8(text, i);
    if (is_white_space(d.code_point)) break;
    i += d.length;
  }
  return {text.substr(0, i), text.substr(i)};
}

// Words that end every scan: the payload installer's folder runs to the end of the line.
bool is_folder_word(std::string_view word) { return word.starts_with("/D="); }
bool stops_scan(std::string_view word) { return word == "/ARGS" || is_folder_word(word); }

}  // namespace

std::string read_arg_tail(std::u16string_view command_line) {
  const std::string line = utf16_to_utf8(command_line);
  const std::string_view text = trim_start(line);
  if (text.empty()) return {};
  std::string_view tail;
  if (text.front() == '"') {
    const std::size_t closing = text.find('"', 1);
    if (closing == std::string_view::npos) return {};
    tail = text.substr(closing + 1);
  } else {
    tail = split_first_word(text).rest;
  }
  return std::string(trim_start(tail));
}

Switches scan_switches(std::string_view tail) {
  Switches found;
  for (std::string_view rest = trim_start(tail); !rest.empty();) {
    const Split split = split_first_word(rest);
    if (stops_scan(split.word)) break;
    if (split.word == "/S") found.silent = true;
    if (split.word == "/P") found.p = true;
    if (split.word == "/UPDATE") found.update = true;
    rest = trim_start(split.rest);
  }
  return found;
}

std::string build_installer_args(std::string_view tail) {
  // The words before the folder or "/ARGS", kept as given (their blanks too), "/P" read as "/S".
  std::string given;
  std::string_view gap;  // the blanks between the last of them and what ends the scan
  bool silent = false;
  std::string_view rest = trim_start(tail);
  while (!rest.empty()) {
    const Split split = split_first_word(rest);
    if (stops_scan(split.word)) break;
    silent = silent || split.word == "/P" || split.word == "/S";
    given += gap;
    given += split.word == "/P" ? std::string_view("/S") : split.word;
    rest = trim_start(split.rest);
    gap = split.rest.substr(0, split.rest.size() - rest.size());
  }

  std::string_view closing = rest;
  if (rest.starts_with("/ARGS")) {
    // Everything after "/ARGS" is dropped but the last folder word, which may hold blanks.
    const std::size_t last_folder = rest.rfind(" /D=");
    closing =
        last_folder == std::string_view::npos ? std::string_view{} : rest.substr(last_folder + 1);
  }

  std::string args = silent ? "" : "/S";
  if (!given.empty()) {
    if (!args.empty()) args += ' ';
    args += given;
  }
  if (!closing.empty()) {
    args += given.empty() ? std::string_view(" ") : gap;
    args += closing;
  }
  return args;
}

std::optional<std::string_view> installer_args_folder(std::string_view installer_args) {
  for (std::string_view rest = trim_start(installer_args); !rest.empty();) {
    const Split split = split_first_word(rest);
    if (is_folder_word(split.word)) return rest.substr(3);
    rest = trim_start(split.rest);
  }
  return std::nullopt;
}

}  // namespace nyxol::core
