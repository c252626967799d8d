// The host's one way of saying "a value, or why not": every layer returns these, so that a failure
// is a value that travels up unchanged and is turned into text or a code only where it is shown.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace nyxol {

// A failure told in words: the system's own text for it, or the setup's.
struct Error {
  std::string message;
};

// A value or the error that prevented it (like std::expected, which the toolchains here lack).
// `E` is `Error` unless a refusal carries something a caller branches on, such as a code.
template <class T, class E = Error>
class Result {
  static_assert(!std::is_same_v<T, E>, "a value and its error must be told apart by type");

 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// Success with nothing to say, or an Error.
struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

}  // namespace nyxol
