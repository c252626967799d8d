// Our JSON reader and writer on arbitrary text. Beyond not crashing:
//   - whatever the reader accepts, the writer writes as JSON that reads back to the same text;
//   - a quoted text reads back as the same text once it is valid UTF-8 (the writer's only change);
//   - a finite number's shortest form reads back as exactly the same double.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/text.h"
#include "fuzz_check.h"

namespace {

using namespace nyxol;

// The text as the writer repairs it: invalid sequences become U+FFFD.
std::string as_valid_utf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const DecodedChar d = decode_utf8(text, i);
    append_utf8(out, d.code_point);
    i += d.length;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const Result<json::Value> parsed = json::parse(text)) {
    const std::string written = json::write(*parsed);
    const Result<json::Value> again = json::parse(written);
    FUZZ_CHECK(again.ok(), "the writer's output is valid JSON");
    FUZZ_CHECK(json::write(*again) == written, "written JSON reads back to the same value");
  }

  const Result<json::Value> quoted = json::parse(json::quote(text));
  FUZZ_CHECK(quoted.ok() && quoted->is(json::Type::string), "a quoted text is a JSON string");
  FUZZ_CHECK(quoted->as_string() == as_valid_utf8(text), "a quoted text reads back unchanged");

  if (size >= sizeof(double)) {
    double number;
    std::memcpy(&number, data, sizeof number);
    const std::string written = json::number(number);
    const Result<json::Value> read = json::parse(written);
    FUZZ_CHECK(read.ok(), "a written number is valid JSON");
    if (std::isfinite(number)) {
      FUZZ_CHECK(read->is(json::Type::number) && read->as_number() == number,
                 "a finite number reads back exactly");
    } else {
      FUZZ_CHECK(read->is(json::Type::null), "a non-finite number is written as null");
    }
  }
  return 0;
}
