/*
 * Checks a page command's JSON arguments against its spec. check_arguments requires an object,
 * then requires each declared argument to appear exactly once with a value that type_mismatch
 * accepts; members not named in the spec are not checked.
 */
#include "core/command_arguments.h"

#include <cmath>
#include <limits>

#include "core/commands.h"
#include "core/records.h"

namespace nyxol::core {

namespace {

// Only whole numbers pass: 3.0 passes, while 3.5 and 2147483648 fail; NaN fails the first
// comparison.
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
      // The record is read in full just to test it; only its error message is kept.
      const Result<InstallOptions> options = read_install_options(value);
      if (options) return std::nullopt;
      return options.error().message;
    }
  }
  return std::string("has an unknown type");
}

}  // namespace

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
    // The members are counted directly because find would stop at the first match and hide a
    // duplicate.
    for (const json::Member& member : args.as_object()) occurrences += member.first == arg.name;
    if (occurrences == 0) return Error{prefix + "missing " + name};
    if (occurrences > 1) return Error{prefix + name + " given twice"};
    // find cannot return null here, since the key occurs exactly once.
    if (auto mismatch = type_mismatch(arg.type, *args.find(arg.name))) {
      return Error{prefix + name + " " + *mismatch};
    }
  }
  return success();
}

}  // namespace nyxol::core
