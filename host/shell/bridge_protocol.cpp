/*
 * Turns the page's JSON call text into a Call after checking its shape, and writes replies and
 * events as JSON text around values the host already holds as JSON. parse_call's errors describe
 * the message itself, and reply_message echoes the call's id so the page can match each answer to
 * its call.
 */
#include "shell/bridge_protocol.h"

namespace nyxol::shell {

Result<Call> parse_call(std::string_view message) {
  auto parsed = json::parse(message);
  if (!parsed) return Error{"malformed command message: " + parsed.error().message};
  const json::Value& call = *parsed;
  if (!call.is(json::Type::object)) return Error{"malformed command message: not an object"};
  const json::Value* id = call.find("id");
  const json::Value* command = call.find("cmd");
  const json::Value* args = call.find("args");
  if (!id || !id->is(json::Type::number)) {
    return Error{"malformed command message: no numeric id"};
  }
  if (!command || !command->is(json::Type::string)) {
    return Error{"malformed command message: no command name"};
  }
  if (args && !args->is(json::Type::object)) {
    return Error{"command " + command->as_string() + ": the arguments must be a JSON object"};
  }
  // A call without args gets an empty object, so routers always receive an object.
  return Call{*id, command->as_string(), args ? *args : json::Value(json::Object{})};
}

std::string reply_message(const json::Value& id, const Reply& reply) {
  std::string message = "{\"id\":" + json::write(id);
  if (reply.ok) {
    // On success reply.text is already JSON and is spliced in unquoted; a rejection's plain text
    // is quoted instead.
    message += ",\"ok\":true,\"value\":" + reply.text;
  } else {
    message += ",\"ok\":false,\"error\":" + json::quote(reply.text);
  }
  return message + "}";
}

std::string event_message(std::string_view channel, std::string_view payload_json) {
  std::string message = "{\"event\":" + json::quote(channel) + ",\"payload\":";
  message += payload_json;
  return message + "}";
}

}  // namespace nyxol::shell
