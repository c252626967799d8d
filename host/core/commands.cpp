#include "core/commands.h"

#include <cmath>
#include <limits>

#include "core/facts.h"
#include "core/install_run.h"
#include "core/launch.h"
#include "core/paths.h"
#include "core/version.h"
#include "base/text.h"

namespace nyxol::core {

namespace {

Answer folder_answer(const std::optional<std::string>& folder) {
  return Answer::value(folder ? json::quote(*folder) : "null");
}

std::optional<std::string> checked_folder(OsFamily rules, std::string_view text) {
  auto checked = validate_install_dir(rules, text);
  if (!checked) return std::nullopt;
  return std::move(*checked);
}

// The deepest folder among `folder` and its ancestors that exists as a directory.
std::optional<std::string> nearest_existing_directory(const platform::Platform& platform,
                                                      std::string folder) {
  std::optional<std::string> probe = std::move(folder);
  while (probe) {
    const auto attributes = platform.file_attributes(*probe);
    if (attributes && attributes->is_directory) return probe;
    probe = parent_path(platform.family(), *probe);
  }
  return std::nullopt;
}

void setup_info(Context& c, const json::Value&, AnswerCallback done) {
  SetupInfo info;
  info.update = c.setup.update;
  info.version = std::string(setup_version);
  info.product = std::string(product_name);
  info.language = user_language(c.platform);
  info.default_dir = default_install_dir(c.platform);
  info.existing = c.setup.existing;
  info.launcher_running = is_launcher_running(c.platform);
  info.required_mb = required_mb;
  info.free_mb = free_space_mb(c.platform, info.default_dir);
  info.has_payload = true;
  info.finished = c.setup.finished();
  done(Answer::value(to_json(info)));
}

void setup_ready(Context& c, const json::Value&, AnswerCallback done) {
  c.host.show_window();
  c.host.focus_window();
  done(Answer::null());
}

void setup_free_space(Context& c, const json::Value& args, AnswerCallback done) {
  const auto folder = checked_folder(c.platform.family(), args.find("dir")->as_string());
  const auto free_mb = folder ? free_space_mb(c.platform, *folder) : std::nullopt;
  done(Answer::value(free_mb ? std::to_string(*free_mb) : "null"));
}

void setup_pick_dir(Context& c, const json::Value& args, AnswerCallback done) {
  const OsFamily family = c.platform.family();
  std::optional<std::string> start;
  if (auto folder = checked_folder(family, args.find("current")->as_string())) {
    start = nearest_existing_directory(c.platform, std::move(*folder));
  }
  c.host.pick_folder(std::move(start), [family, done](std::optional<std::string> picked) {
    if (!picked || picked->empty()) return done(folder_answer(std::nullopt));
    if (ascii_lower(last_component(family, *picked)) == ascii_lower(product_name)) {
      return done(folder_answer(picked));
    }
    done(folder_answer(join_path(family, *picked, product_name)));
  });
}

void setup_install(Context& c, const json::Value& args, AnswerCallback done) {
  const Result<InstallOptions> options = read_install_options(*args.find("options"));
  if (!options) return done(Answer{Answer::Kind::bad_argument, options.error().message});
  const auto checked = validate_install_dir(c.platform.family(), options->dir);
  if (!checked) return done(Answer::rejection(checked.error().code));
  if (c.setup.running.exchange(true)) return done(Answer::rejection("busy"));
  start_form_run(c, *options, *checked);
  done(Answer::null());
}

void setup_reset(Context& c, const json::Value&, AnswerCallback done) {
  c.setup.reset();
  done(Answer::null());
}

void setup_launch(Context& c, const json::Value&, AnswerCallback done) {
  if (Status launched = launch_launcher(c); !launched) {
    return done(Answer::rejection(launched.error().message));
  }
  done(Answer::null());
}

void setup_fallback(Context& c, const json::Value&, AnswerCallback done) {
  hand_over_to_wizard(c);
  done(Answer::null());
}

void setup_window(Context& c, const json::Value& args, AnswerCallback done) {
  const std::string& action = args.find("action")->as_string();
  if (action == "minimize") {
    c.host.minimize_window();
  } else if (action == "close") {
    if (c.setup.request_close()) {
      c.host.exit(0);
    } else {
      c.host.hide_window();
    }
  }
  done(Answer::null());
}

void setup_exit(Context& c, const json::Value& args, AnswerCallback done) {
  c.host.exit(static_cast<int>(args.find("code")->as_number()));
  done(Answer::null());
}

const std::vector<CommandSpec> table{
    {"setup_info", {}, setup_info},
    {"setup_ready", {}, setup_ready},
    {"setup_free_space", {{"dir", ArgType::string}}, setup_free_space},
    {"setup_pick_dir", {{"current", ArgType::string}}, setup_pick_dir},
    {"setup_install", {{"options", ArgType::install_options}}, setup_install},
    {"setup_reset", {}, setup_reset},
    {"setup_launch", {}, setup_launch},
    {"setup_fallback", {}, setup_fallback},
    {"setup_window", {{"action", ArgType::string}}, setup_window},
    {"setup_exit", {{"code", ArgType::int32}}, setup_exit},
};

bool is_int32(const json::Value& value) {
  if (!value.is(json::Type::number)) return false;
  const double n = value.as_number();
  return n == std::trunc(n) && n >= std::numeric_limits<std::int32_t>::min() &&
         n <= std::numeric_limits<std::int32_t>::max();
}

// Empty when the value fits; otherwise what it should have been.
std::optional<std::string> type_mismatch(ArgType type, const json::Value& value) {
  switch (type) {
    case ArgType::string:
      if (value.is(json::Type::string)) return std::nullopt;
      return "must be a string, found " + std::string(json::type_name(value.type()));
    case ArgType::boolean:
      if (value.is(json::Type::boolean)) return std::nullopt;
      return "must be a boolean, found " + std::string(json::type_name(value.type()));
    case ArgType::int32:
      if (is_int32(value)) return std::nullopt;
      return std::string("must be a signed 32-bit integer");
    case ArgType::install_options: {
      const Result<InstallOptions> options = read_install_options(value);
      if (options) return std::nullopt;
      return options.error().message;
    }
  }
  return std::string("has an unknown type");
}

}  // namespace

std::span<const CommandSpec> command_table() { return table; }

const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& command : table) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

Status check_arguments(const CommandSpec& command, const json::Value& args) {
  const std::string prefix = "command " + std::string(command.name) + ": ";
  // A page that passes no arguments at all means none, not a mistake.
  if (args.is(json::Type::null) && command.args.empty()) return success();
  if (!args.is(json::Type::object)) {
    return Error{prefix + "arguments must be an object, found " +
                 std::string(json::type_name(args.type()))};
  }
  for (const ArgSpec& arg : command.args) {
    const std::string name = "argument `" + std::string(arg.name) + "`";
    int occurrences = 0;
    for (const json::Member& member : args.as_object()) occurrences += member.first == arg.name;
    if (occurrences == 0) return Error{prefix + "missing " + name};
    if (occurrences > 1) return Error{prefix + name + " given twice"};
    if (auto mismatch = type_mismatch(arg.type, *args.find(arg.name))) {
      return Error{prefix + name + " " + *mismatch};
    }
  }
  return success();
}

void invoke_command(Context& context, std::string_view name, const json::Value& args,
                    AnswerCallback done) {
  const CommandSpec* command = find_command(name);
  if (!command) {
    return done(Answer{Answer::Kind::unknown_command,
                       "unknown command `" + std::string(name) + "`"});
  }
  if (Status checked = check_arguments(*command, args); !checked) {
    return done(Answer{Answer::Kind::bad_argument, checked.error().message});
  }
  command->handler(context, args, std::move(done));
}

}  // namespace nyxol::core
