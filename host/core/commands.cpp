/*
 * Dispatches the page's commands through one table: invoke_command finds the entry by a linear
 * scan, checks the arguments against its specs, and only then runs the handler. An unknown name or
 * a failed check is answered through `done` with no handler run.
 */
#include "core/commands.h"

#include "core/command_handlers.h"

namespace nyxol::core {

namespace {

// Names must stay unique: find_command returns the first match, so a later duplicate would never
// run.
const std::vector<CommandSpec> table{
    {"setup_info", {}, setup_info},
    {page_ready_command, {}, setup_ready},
    {"setup_free_space", {{"dir", ArgType::string}}, setup_free_space},
    {"setup_pick_dir", {{"current", ArgType::string}}, setup_pick_dir},
    {"setup_install", {{"options", ArgType::install_options}}, setup_install},
    {"setup_reset", {}, setup_reset},
    {"setup_launch", {}, setup_launch},
    {"setup_fallback", {}, setup_fallback},
    {"setup_window", {{"action", ArgType::string}}, setup_window},
    {"setup_exit", {{"code", ArgType::int32}}, setup_exit},
    {"setup_page_failed",
     {{"message", ArgType::string}, {"stack", ArgType::string}},
     setup_page_failed},
};

}  // namespace

std::span<const CommandSpec> command_table() { return table; }

const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& command : table) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void invoke_command(Context& context, std::string_view name, const json::Value& args,
                    AnswerCallback done) {
  const CommandSpec* command = find_command(name);
  if (!command) {
    return done(
        Answer{Answer::Kind::unknown_command, "unknown command `" + std::string(name) + "`"});
  }
  if (Status checked = check_arguments(*command, args); !checked) {
    return done(Answer{Answer::Kind::bad_argument, checked.error().message});
  }
  // `done` is moved on, so the handler's own call is the only one made.
  command->handler(context, args, std::move(done));
}

}  // namespace nyxol::core
