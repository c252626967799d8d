// The shell's reading of a call message from the page, and the replies and events it writes back.
// Beyond not crashing:
//   - an accepted call has a numeric id, a command name and an object of arguments;
//   - every reply to it, value or rejection (with any text), is one JSON object that carries the
//     same id and reads back to the same answer;
//   - an event written around any JSON payload is valid JSON with channel and payload intact.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "fuzz_check.h"
#include "shell/bridge_protocol.h"

namespace {

using namespace nyxol;

json::Value read_back(const std::string& message) {
  Result<json::Value> parsed = json::parse(message);
  FUZZ_CHECK(parsed.ok() && parsed->is(json::Type::object), "a written message is a JSON object");
  return *parsed;
}

void check_reply(const shell::Call& call, const shell::Reply& reply) {
  const json::Value message = read_back(shell::reply_message(call.id, reply));
  FUZZ_CHECK(message.find("id") && json::write(*message.find("id")) == json::write(call.id),
             "a reply carries the call's id");
  const json::Value* ok = message.find("ok");
  FUZZ_CHECK(ok && ok->is(json::Type::boolean) && ok->as_bool() == reply.ok, "ok is kept");
  if (reply.ok) {
    const json::Value* value = message.find("value");
    FUZZ_CHECK(value && json::write(*value) == json::write(*json::parse(reply.text)),
               "a value reply carries the value");
  } else {
    const json::Value* error = message.find("error");
    FUZZ_CHECK(error && error->is(json::Type::string), "a rejection carries its text");
    FUZZ_CHECK(error->as_string() == json::parse(json::quote(reply.text))->as_string(),
               "a rejection's text reads back as written");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const Result<shell::Call> call = shell::parse_call(text);
  if (!call) {
    FUZZ_CHECK(call.error().message.starts_with("malformed command message") ||
                   call.error().message.starts_with("command "),
               "a refused message says why");
    return 0;
  }
  FUZZ_CHECK(call->id.is(json::Type::number), "an accepted call has a numeric id");
  FUZZ_CHECK(call->args.is(json::Type::object), "an accepted call's arguments are an object");

  // Answers built from the call itself: its arguments as a value, its name as a rejection text.
  check_reply(*call, shell::Reply::value(json::write(call->args)));
  check_reply(*call, shell::Reply::rejection(call->command));
  check_reply(*call, shell::Reply::rejection(std::string(text)));

  const json::Value event = read_back(shell::event_message(call->command, json::write(call->args)));
  const json::Value* channel = event.find("event");
  FUZZ_CHECK(channel && channel->is(json::Type::string) && channel->as_string() == call->command,
             "an event names its channel");
  FUZZ_CHECK(
      event.find("payload") && json::write(*event.find("payload")) == json::write(call->args),
      "an event carries its payload");
  return 0;
}
