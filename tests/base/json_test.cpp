/*
 * Tests for the JSON helpers: how numbers are written, how text is quoted, what the parser accepts
 * or refuses, and how values are written back. number() gives the shortest form that reads back as
 * the same double, always with a fraction part, and gives "null" for NaN and infinities. quote()
 * escapes control characters, leaves valid non-ASCII bytes as they are, and turns invalid UTF-8
 * into U+FFFD. write() keeps object members in their order and writes whole numbers without a
 * fraction.
 */
#include "base/json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace nyxol::json {
namespace {

// Whole values keep ".0" so the text still reads as a fraction; NaN and infinities become "null"
// because JSON has no form for them.
TEST(JsonNumber, ShortestRoundTripWithAFractionAlwaysShown) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1.0"},
      {0.0, "0.0"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.999, "0.999"},
      {1e-7, "1e-7"},
      {12.0, "12.0"},
      {-2.5, "-2.5"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number(c.value), c.text);
  }
}

TEST(JsonNumber, EveryWrittenFractionReadsBackAsTheSameDouble) {
  // Sizes 1, 99992, … stay below the divisor, so 131 fractions between 0 and 1 are tried, and each
  // written text must parse back to the exact double.
  for (int size = 1; size < 13005312; size += 99991) {
    const double fraction = size / 13005312.0;
    const Result<Value> back = parse(number(fraction));
    ASSERT_TRUE(back.ok()) << number(fraction);
    EXPECT_EQ(back->as_number(), fraction) << number(fraction);
  }
}

// "\xC3" is a lead byte with no continuation byte, so it becomes EF BF BD (U+FFFD); "/" is not
// escaped.
TEST(JsonQuote, EscapesWhatJsonRequiresAndRepairsBrokenUtf8) {
  const struct {
    std::string text;
    const char* quoted;
  } cases[] = {
      {"C:\\Games\\Nyxol", R"("C:\\Games\\Nyxol")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\nb\tc\rd\be\ff", R"("a\nb\tc\rd\be\ff")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x1f", R"("\u001f")"},
      {"Игры", "\"Игры\""},
      {"bad \xC3 byte", "\"bad \xEF\xBF\xBD byte\""},
      {"</script>", R"("</script>")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote(c.text), c.quoted);
  }
}

TEST(JsonParse, ReadsWhatCommandArgumentsCarry) {
  const Result<Value> value = parse(
      R"( {"dir":"C:\\A \"B\"\u0416\ud83d\ude00","n":-12.5e1,"ok":true,"no":false,"x":null,"a":[1,[]],"o":{}} )");
  ASSERT_TRUE(value.ok()) << value.error().message;
  EXPECT_EQ(value->find("dir")->as_string(), "C:\\A \"B\"\xD0\x96\xF0\x9F\x98\x80");
  EXPECT_EQ(value->find("n")->as_number(), -125.0);
  EXPECT_TRUE(value->find("ok")->as_bool());
  EXPECT_FALSE(value->find("no")->as_bool());
  EXPECT_TRUE(value->find("x")->is(Type::null));
  EXPECT_EQ(value->find("a")->as_array().size(), 2u);
  EXPECT_TRUE(value->find("o")->is(Type::object));
  EXPECT_EQ(value->find("missing"), nullptr);
}

// Duplicate keys are kept in order, find() returns the first match (1, not 3), and write() gives
// back all three members.
TEST(JsonParse, KeepsMembersInOrderWithDuplicates) {
  const Result<Value> value = parse(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(value.ok());
  const Object& members = value->as_object();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "b");
  EXPECT_EQ(members[2].first, "b");
  EXPECT_EQ(value->find("b")->as_number(), 1.0);
  EXPECT_EQ(write(*value), R"({"b":1,"a":2,"b":3})");
}

TEST(JsonParse, LoneSurrogateEscapeBecomesReplacementCharacter) {
  // A high surrogate with no low one after it, or a lone low one, becomes U+FFFD, and the
  // character after it is kept.
  const Result<Value> value = parse(R"(["\ud800x","\udc00","\ud800\u0041"])");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value->as_array()[0].as_string(), "\xEF\xBF\xBDx");
  EXPECT_EQ(value->as_array()[1].as_string(), "\xEF\xBF\xBD");
  EXPECT_EQ(value->as_array()[2].as_string(),
            "\xEF\xBF\xBD"
            "A");
}

TEST(JsonParse, RefusesMalformedText) {
  // 1000 nested arrays are refused, so the parser has a depth limit.
  const std::string deep(1000, '[');
  const char* cases[] = {
      "",
      "{",
      "{\"a\"}",
      "{\"a\":1,}",
      "[1,]",
      "[1 2]",
      "01",
      "1.",
      "-",
      "1e",
      "+1",
      ".5",
      "tru",
      "nul",
      "\"unterminated",
      "\"bad \\q escape\"",
      "\"\\u12G4\"",
      "\"raw\ncontrol\"",
      "{} {}",
      "{a:1}",
      "1e999",
      "1e-999",  // too small to be told from zero
      "'single'",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parse(text).ok()) << text;
  }
  EXPECT_FALSE(parse(deep).ok());
}

// 4096 is written as an integer here, while number() on its own would add ".0".
TEST(JsonWrite, WholeNumbersAsIntegersAndCompactly) {
  const Value value(Object{{"mb", Value(4096)},
                           {"f", Value(0.25)},
                           {"s", Value("x")},
                           {"l", Value(Array{Value(nullptr), Value(true)})}});
  EXPECT_EQ(write(value), R"({"mb":4096,"f":0.25,"s":"x","l":[null,true]})");
}

}  // namespace
}  // namespace nyxol::json
