// The messages between the page-side object and the shell, all of them JSON texts:
//   a call    {"id":1,"cmd":"setup_info","args":{}}
//   its reply {"id":1,"ok":true,"value":…}  or  {"id":1,"ok":false,"error":"text"}
//   an event  {"event":"setup://progress","payload":…}
// Host values reach the page only as JSON data that the page parses, never as script to run.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "shell/shell.h"

namespace nyxol::shell {

struct Call {
  json::Value id;  // echoed back as given (a number from our page-side object)
  std::string command;
  json::Value args;  // always an object
};

// Reads a call; the error says what is wrong with the message itself.
Result<Call> parse_call(std::string_view message);

std::string reply_message(const json::Value& id, const Reply& reply);

// `payload_json` is a JSON text written by the host.
std::string event_message(std::string_view channel, std::string_view payload_json);

}  // namespace nyxol::shell
