// A small JSON reader and writer of our own: enough for command arguments and the records the host
// writes. Objects keep their members in the order given, duplicates included, so that readers can
// refuse a key given twice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"

namespace nyxol::json {

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

enum class Type { null, boolean, number, string, array, object };

// The JSON name of a type ("null", "boolean", "number", "string", "array", "object").
std::string_view type_name(Type type);

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(double n) : data_(n) {}
  Value(int n) : data_(static_cast<double>(n)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  bool is(Type t) const { return type() == t; }

  bool as_bool() const { return std::get<bool>(data_); }
  double as_number() const { return std::get<double>(data_); }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }

  // The first member with this key, or nullptr (also when this is no object).
  const Value* find(std::string_view key) const;

 private:
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> data_;
};

// Reads one JSON text (RFC 8259; surrounding whitespace allowed). The error names the position.
Result<Value> parse(std::string_view text);

// Writes a value as compact JSON (no blanks, members in their order).
std::string write(const Value& value);

// A JSON string literal with the usual escapes; invalid UTF-8 becomes U+FFFD.
std::string quote(std::string_view text);

// The fewest digits that read back as the same double, always with a fraction or an exponent
// (1 is "1.0"); non-finite values are "null".
std::string number(double value);

}  // namespace nyxol::json
