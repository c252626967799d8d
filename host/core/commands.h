// The command table: the ten commands the page invokes, each with its arguments and handler. The
// shell routes every call through `invoke_command`; the table is the one place that names a
// command's arguments and their JSON types.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "base/json.h"

namespace nyxol::core {

// The JSON type an argument must have.
enum class ArgType {
  string,
  boolean,
  int32,            // a JSON number that is a whole number within the signed 32-bit range
  install_options,  // an InstallOptions record (object or four-element array)
};

struct ArgSpec {
  std::string_view name;
  ArgType type;
};

struct Answer {
  enum class Kind {
    value,            // `text` is the JSON value of the answer
    rejection,        // the command's own rejection; `text` is its plain text
    bad_argument,     // missing or mistyped argument; `text` names command and argument
    unknown_command,  // no such command; `text` names it
  };
  Kind kind = Kind::value;
  std::string text;

  static Answer value(std::string json) { return {Kind::value, std::move(json)}; }
  static Answer null() { return value("null"); }
  static Answer rejection(std::string text) { return {Kind::rejection, std::move(text)}; }
  bool ok() const { return kind == Kind::value; }
};

using AnswerCallback = std::function<void(Answer)>;

struct CommandSpec {
  std::string_view name;
  std::vector<ArgSpec> args;
  // Runs with arguments already checked against `args`. Calls `done` exactly once: inside the
  // call for every command but the folder picker, which answers when the picker closes.
  void (*handler)(Context& context, const json::Value& args, AnswerCallback done);
};

std::span<const CommandSpec> command_table();
const CommandSpec* find_command(std::string_view name);

// Checks `args` (a JSON object) against the command's argument list; the error text names the
// command and the argument.
Status check_arguments(const CommandSpec& command, const json::Value& args);

// Finds the command, checks its arguments and runs it. `done` is called exactly once.
void invoke_command(Context& context, std::string_view name, const json::Value& args,
                    AnswerCallback done);

}  // namespace nyxol::core
