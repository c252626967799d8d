// The messages between the page-side object and the shell.
#include "shell/bridge_protocol.h"

#include <gtest/gtest.h>

namespace nyxol::shell {
namespace {

// parse_call takes the id, the command name and the args object from one JSON text; a string
// argument keeps its inner blank, as in "/home/a b".
TEST(ParseCall, ReadsIdCommandAndArguments) {
  auto call = parse_call(R"({"id":7,"cmd":"setup_free_space","args":{"dir":"/home/a b"}})");
  ASSERT_TRUE(call.ok()) << call.error().message;
  EXPECT_EQ(call->id.as_number(), 7);
  EXPECT_EQ(call->command, "setup_free_space");
  ASSERT_NE(call->args.find("dir"), nullptr);
  EXPECT_EQ(call->args.find("dir")->as_string(), "/home/a b");
}

// Leaving out "args" is not an error: the call still gets an object, with no members, rather than
// null.
TEST(ParseCall, MissingArgumentsAreAnEmptyObject) {
  auto call = parse_call(R"({"id":1,"cmd":"setup_info"})");
  ASSERT_TRUE(call.ok());
  EXPECT_TRUE(call->args.is(json::Type::object));
  EXPECT_TRUE(call->args.as_object().empty());
}

// Each case pairs a message with a fragment its refusal must contain. The check is a substring
// search, so the message may say more. An id given as the string "1" counts as no numeric id, and
// args that are an array or a string are refused under the command's name.
TEST(ParseCall, RefusesMalformedMessagesWithAReason) {
  const struct {
    const char* message;
    const char* reason;
  } cases[] = {
      {"", "malformed command message"},
      {"{\"id\":1,", "malformed command message"},
      {"[1,\"setup_info\",{}]", "not an object"},
      {R"({"cmd":"setup_info","args":{}})", "no numeric id"},
      {R"({"id":"1","cmd":"setup_info","args":{}})", "no numeric id"},
      {R"({"id":1,"args":{}})", "no command name"},
      {R"({"id":1,"cmd":5,"args":{}})", "no command name"},
      {R"({"id":1,"cmd":"setup_exit","args":[3]})", "command setup_exit: the arguments must be"},
      {R"({"id":1,"cmd":"setup_exit","args":"code=3"})", "command setup_exit: the arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto call = parse_call(c.message);
    ASSERT_FALSE(call.ok());
    EXPECT_NE(call.error().message.find(c.reason), std::string::npos) << call.error().message;
  }
}

// Whatever text the host answers with, the page reads it back as the same data: a reply is
// never something to run.
TEST(ReplyMessage, CarriesValuesAndRejectionTextsAsData) {
  // The text holds a quote and brace, a closing script tag, U+2028 and a trailing backslash. Each
  // of these would end a string or a script early if it were pasted in unescaped.
  const std::string hostile = "\"});alert(1);//</script>\u2028\\";
  const struct {
    Reply reply;
    bool ok;
  } cases[] = {
      {Reply::value("null"), true},
      {Reply::value(R"({"mode":"install","freeMb":null})"), true},
      {Reply::rejection("busy"), false},
      {Reply::rejection(hostile), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.text);
    // The reply is built for id 12 and parsed back, so any escaping fault shows as a parse error
    // or as text that no longer matches.
    auto parsed = json::parse(reply_message(json::Value(12), c.reply));
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->find("id")->as_number(), 12);
    EXPECT_EQ(parsed->find("ok")->as_bool(), c.ok);
    if (c.ok) {
      EXPECT_EQ(json::write(*parsed->find("value")), c.reply.text);
      EXPECT_EQ(parsed->find("error"), nullptr);
    } else {
      // A rejection text travels as a JSON string under "error", so even the hostile text comes
      // back letter for letter.
      EXPECT_EQ(parsed->find("error")->as_string(), c.reply.text);
      EXPECT_EQ(parsed->find("value"), nullptr);
    }
  }
}

TEST(EventMessage, NamesTheChannelAndCarriesThePayload) {
  auto parsed =
      json::parse(event_message("setup://progress", R"({"phase":"copying","progress":0.5})"));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->find("event")->as_string(), "setup://progress");
  EXPECT_EQ(parsed->find("payload")->find("phase")->as_string(), "copying");
  EXPECT_EQ(parsed->find("payload")->find("progress")->as_number(), 0.5);
}

}  // namespace
}  // namespace nyxol::shell
