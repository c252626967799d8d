// The arguments of the page's commands: the JSON type each must have, and the check that runs
// before any handler, so that a handler never meets a missing or mistyped argument.
#pragma once

#include <string_view>

#include "base/json.h"
#include "base/result.h"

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

struct CommandSpec;

// Checks `args` (a JSON object) against the command's argument list; the error text names the
// command and the argument.
Status check_arguments(const CommandSpec& command, const json::Value& args);

}  // namespace nyxol::core
