/*
 * Parses JSON text into Value trees and writes them back as compact text. A Reader walks the text
 * once with a single position; each read_* method consumes its construct and, on failure, stores
 * the first error's message in error_, which read_document returns as the Error. Objects and
 * arrays share read_items for brackets and commas, and depth grows by one per level, so max_depth
 * bounds the recursion. Writing recurses through write_to, with strings escaped by quote and
 * numbers chosen by write_number, which falls back to number and its platform's shortest
 * conversion.
 */
#include "base/json.h"

#include <cmath>
#include <cstdint>

#ifdef _WIN32
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#else
#include <charconv>
#include <system_error>
#endif

#include "base/text.h"

namespace nyxol::json {

namespace {

// Doubles to and from text. The Windows executable links its C++ runtime statically, and the
// floating-point half of <charconv> would bring about 200 KB of tables into it; MinGW's own C
// conversions are exact too, and nothing in that process sets a locale, so the decimal point stays
// '.'. On Linux GTK sets the desktop's locale, which the C conversions would follow: <charconv>.
#ifdef _WIN32
bool read_double(std::string_view text, double& value) {
  // strtod needs a NUL-terminated string and a string_view need not be one, so the text is copied
  // first.
  const std::string terminated(text);
  char* end = nullptr;
  // errno is cleared so that an ERANGE seen afterwards belongs to this call alone.
  errno = 0;
  value = std::strtod(terminated.c_str(), &end);
  // ERANGE with a finite nonzero result is a subnormal underflow and is accepted; only an
  // underflow to zero or an overflow to infinity counts as out of range.
  const bool out_of_range = errno == ERANGE && (value == 0 || !std::isfinite(value));
  // The whole text must be consumed: for "1.5x" strtod stops before the x, so the text is refused.
  return end == terminated.c_str() + terminated.size() && !out_of_range;
}

// The fewest significant digits that read back as the same double.
std::string shortest(double value) {
  char buffer[32];
  // Tries 1, 2, 3 and more significant digits until strtod gives back the same double; 17 digits
  // always suffice for a double, so the loop ends there at the latest. Example: 0.1 prints as
  // "0.1" with one digit and reads back equal.
  for (int digits = 1;; ++digits) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (digits >= 17 || std::strtod(buffer, nullptr) == value) return std::string(buffer, length);
  }
}
#else
bool read_double(std::string_view text, double& value) {
  // Succeeds only when from_chars converted the whole span without error; an out-of-range value
  // sets ec and is refused.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string shortest(double value) {
  char buffer[32];
  // Without a precision, to_chars gives the shortest form that reads back the same, such as
  // "1e-07", which tidy_exponent then shortens.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
#endif

}  // namespace

std::string_view type_name(Type type) {
  switch (type) {
    case Type::null: return "null";
    case Type::boolean: return "boolean";
    case Type::number: return "number";
    case Type::string: return "string";
    case Type::array: return "array";
    case Type::object: return "object";
  }
  // Reached only for a value outside the enumerators, since every case returns.
  return "unknown";
}

// A linear scan in member order, so for a key given twice the earlier member is returned.
const Value* Value::find(std::string_view key) const {
  if (!is(Type::object)) return nullptr;
  for (const Member& member : as_object()) {
    if (member.first == key) return &member.second;
  }
  return nullptr;
}

// ---- Reading ----

namespace {

// Nesting deeper than this is refused rather than risking the stack on hostile input.
constexpr int max_depth = 128;

// Parses one borrowed text. pos_ moves forward except where a surrogate pair or a number is rolled
// back; after fail, every read_* returns false at once, so error_ holds the first failure's
// message.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Whitespace around the value is allowed; anything after it, as in "1 2", fails with the
  // position of the "2", which is 2.
  Result<Value> read_document() {
    skip_whitespace();
    Value value;
    if (!read_value(value, 0)) return Error{error_};
    skip_whitespace();
    if (pos_ != text_.size()) return fail_here("trailing characters");
    return value;
  }

 private:
  // Positions are byte offsets into the text, counted from 0.
  Error fail_here(std::string_view what) {
    return Error{std::string(what) + " at position " + std::to_string(pos_)};
  }
  // Returns false so that a bool method can write `return fail(...)`.
  bool fail(std::string_view what) {
    error_ = fail_here(what).message;
    return false;
  }

  void skip_whitespace() {
    // Only the four JSON whitespace characters, not the wider set of is_white_space.
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  bool consume_literal(std::string_view literal) {
    // substr stops at the end of the text, so a text ending in "tru" compares unequal instead of
    // being read past its end.
    if (text_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    return true;
  }

  bool read_value(Value& out, int depth) {
    // Depth counts enclosing objects and arrays: the document's own value is at 0, so a value
    // inside 129 of them is refused.
    if (depth > max_depth) return fail("nesting too deep");
    if (pos_ >= text_.size()) return fail("unexpected end of input");
    const char c = text_[pos_];
    if (c == '{') return read_object(out, depth);
    if (c == '[') return read_array(out, depth);
    if (c == '"') {
      std::string s;
      if (!read_string(s)) return false;
      out = Value(std::move(s));
      return true;
    }
    // Only '-' or a digit can start a number: JSON has no leading '+' or '.'.
    if (c == '-' || (c >= '0' && c <= '9')) return read_number(out);
    // Literals are matched as prefixes, so "trueX" reads true and then fails on the X as trailing
    // text or a missing separator.
    if (consume_literal("true")) return out = Value(true), true;
    if (consume_literal("false")) return out = Value(false), true;
    if (consume_literal("null")) return out = Value(nullptr), true;
    return fail("unexpected character");
  }

  // The items of an object or array up to `close`, separated by commas; `read_item` reads one.
  template <class ReadItem>
  bool read_items(char close, ReadItem read_item) {
    // Called with pos_ on the opening bracket.
    ++pos_;  // the opening bracket
    skip_whitespace();
    // An empty container closes at once; a trailing comma as in "[1,]" is refused, because after a
    // comma read_item must find an item.
    if (pos_ < text_.size() && text_[pos_] == close) {
      ++pos_;
      return true;
    }
    while (true) {
      skip_whitespace();
      if (!read_item()) return false;
      skip_whitespace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == close) {
        ++pos_;
        return true;
      }
      return fail(close == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
    }
  }

  bool read_object(Value& out, int depth) {
    Object members;
    const bool ok = read_items('}', [&] {
      // Keys must be strings; members are kept in their order, duplicates included.
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a key");
      std::string key;
      if (!read_string(key)) return false;
      skip_whitespace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':'");
      ++pos_;
      skip_whitespace();
      Value value;
      if (!read_value(value, depth + 1)) return false;
      members.emplace_back(std::move(key), std::move(value));
      return true;
    });
    // out is assigned only on success, so a failed parse leaves it as it was.
    if (ok) out = Value(std::move(members));
    return ok;
  }

  bool read_array(Value& out, int depth) {
    Array items;
    const bool ok = read_items(']', [&] {
      Value value;
      if (!read_value(value, depth + 1)) return false;
      items.push_back(std::move(value));
      return true;
    });
    if (ok) out = Value(std::move(items));
    return ok;
  }

  bool read_hex4(char32_t& out) {
    // Four hex digits must remain; each one shifts the value left by four bits, so "00e9" gives
    // 0xE9.
    if (pos_ + 4 > text_.size()) return fail("short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      out <<= 4;
      if (h >= '0' && h <= '9')
        out |= static_cast<char32_t>(h - '0');
      else if (h >= 'a' && h <= 'f')
        out |= static_cast<char32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        out |= static_cast<char32_t>(h - 'A' + 10);
      else
        return fail("bad \\u escape");
    }
    return true;
  }

  bool read_escape(std::string& out) {
    if (pos_ >= text_.size()) return fail("unterminated string");
    const char e = text_[pos_++];
    switch (e) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return fail("bad escape");
    }
    char32_t c = 0;
    if (!read_hex4(c)) return false;
    if (c >= 0xD800 && c <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
      // Where the second escape begins, so it can be read again on its own if it completes no
      // pair.
      const std::size_t before = pos_;
      pos_ += 2;
      char32_t low = 0;
      if (!read_hex4(low)) return false;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      } else {
        pos_ = before;  // the next escape stands on its own
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // unpaired surrogate
    append_utf8(out, c);
    return true;
  }

  bool read_string(std::string& out) {
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= text_.size()) return fail("unterminated string");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Raw bytes below 0x20 must be escaped in JSON, so a literal tab or newline inside a string
      // is refused.
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
      if (c == '\\') {
        ++pos_;
        if (!read_escape(out)) return false;
        continue;
      }
      // Other bytes are decoded and encoded again, so invalid UTF-8 in the text becomes U+FFFD in
      // the value instead of failing the parse.
      const DecodedChar d = decode_utf8(text_, pos_);
      append_utf8(out, d.code_point);
      pos_ += d.length;
    }
  }

  // Checks the JSON number grammar by hand, so read_double sees only well-formed text: a leading
  // zero stands alone ("01" reads 0 and then fails on the "1" as trailing), and a '.' or an
  // exponent needs at least one digit.
  bool read_number(Value& out) {
    const std::size_t start = pos_;
    const auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (digits() == 0) {
      return fail("bad number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) return fail("bad number");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) return fail("bad number");
    }
    double value = 0;
    // A well-formed number can still overflow, as "1e400" does; it is refused with the position
    // reset to its first character.
    if (!read_double(text_.substr(start, pos_ - start), value) || !std::isfinite(value)) {
      pos_ = start;
      return fail("number out of range");
    }
    out = Value(value);
    return true;
  }

  // Borrowed: the text must outlive the Reader, which parse ensures by using the Reader within one
  // expression.
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

Result<Value> parse(std::string_view text) { return Reader(text).read_document(); }

// ---- Writing ----

std::string quote(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  // Each character is decoded, so invalid bytes become U+FFFD; only the quote, the backslash and
  // characters below 0x20 are escaped, while '/' and non-ASCII text are written as they are.
  for (std::size_t i = 0; i < text.size();) {
    const DecodedChar d = decode_utf8(text, i);
    i += d.length;
    switch (d.code_point) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (d.code_point < 0x20) {
          out += "\\u00";
          out += hex[d.code_point >> 4];
          out += hex[d.code_point & 0xF];
        } else {
          append_utf8(out, d.code_point);
        }
    }
  }
  out += '"';
  return out;
}

namespace {

// "1e-07" reads better, and as JSON numbers usually look, as "1e-7".
std::string tidy_exponent(std::string text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  // Leading zeros of the exponent are stripped and a '+' is dropped: "1e-07" becomes "1e-7" and
  // "1e+20" becomes "1e20"; an exponent of only zeros keeps a single "0".
  const std::size_t first_digit = exponent.find_first_not_of('0');
  exponent = first_digit == std::string::npos ? "0" : exponent.substr(first_digit);
  return mantissa + "e" + sign + exponent;
}

}  // namespace

std::string number(double value) {
  if (!std::isfinite(value)) return "null";
  std::string text = tidy_exponent(shortest(value));
  // shortest(100) gives "100", which has neither '.' nor 'e', so it becomes "100.0"; "1e20"
  // already has an 'e' and stays.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

namespace {

// Whole numbers in the exactly representable range are written as integers; others as `number`.
std::string write_number(double value) {
  // Up to 2^53 every whole number is exact as a double and fits int64_t, so the cast cannot
  // overflow: 3.0 is written as "3", while 0.5 goes through number.
  constexpr double exact_limit = 9007199254740992.0;  // 2^53
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= exact_limit) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  return number(value);
}

// Appends everything into one buffer recursively; items and members are written in their stored
// order, duplicates included, with no blanks.
void write_to(std::string& out, const Value& value) {
  switch (value.type()) {
    case Type::null: out += "null"; break;
    case Type::boolean: out += value.as_bool() ? "true" : "false"; break;
    case Type::number: out += write_number(value.as_number()); break;
    case Type::string: out += quote(value.as_string()); break;
    case Type::array: {
      out += '[';
      bool first = true;
      for (const Value& item : value.as_array()) {
        if (!first) out += ',';
        first = false;
        write_to(out, item);
      }
      out += ']';
      break;
    }
    case Type::object: {
      out += '{';
      bool first = true;
      for (const Member& member : value.as_object()) {
        if (!first) out += ',';
        first = false;
        out += quote(member.first);
        out += ':';
        write_to(out, member.second);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string write(const Value& value) {
  std::string out;
  write_to(out, value);
  return out;
}

}  // namespace nyxol::json
