// The command table: the eleven commands the page invokes, each with its arguments and handler. The
// shell routes every call through `invoke_command`; the table is the one place that names a
// command's arguments and their JSON types.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "core/command_arguments.h"
#include "core/context.h"

namespace nyxol::core {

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
  // call for every command but the folder picker, which answers when the picker closes, and the
  // hand-over, which answers once the wizard has started or could not.
  void (*handler)(Context& context, const json::Value& args, AnswerCallback done);
};

// The page's word that it has painted its first frame, which shows the window.
inline constexpr std::string_view page_ready_command = "setup_ready";

std::span<const CommandSpec> command_table();
const CommandSpec* find_command(std::string_view name);

// Finds the command, checks its arguments and runs it. `done` is called exactly once.
void invoke_command(Context& context, std::string_view name, const json::Value& args,
                    AnswerCallback done);

}  // namespace nyxol::core
