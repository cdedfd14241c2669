// Errors as values: every fallible call of the shell returns a Result.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zobrin::platform {

// A failure with a human-readable text. The text is what a caller shows, replies or prints.
struct Error {
  std::string message;
};

// Either a value or an Error. Reading the wrong alternative is a programming error and aborts.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : value_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit by design

  [[nodiscard]] bool ok() const { return value_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return checked_value(); }
  [[nodiscard]] const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
  [[nodiscard]] T&& value() && { return std::move(checked_value()); }
  [[nodiscard]] const Error& error() const {
    if (ok()) std::abort();
    return std::get<1>(value_);
  }

 private:
  T& checked_value() {
    if (!ok()) std::abort();
    return std::get<0>(value_);
  }
  std::variant<T, Error> value_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

  [[nodiscard]] bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  [[nodiscard]] const Error& error() const {
    if (ok()) std::abort();
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

// The successful Result<void>.
[[nodiscard]] inline Result<void> success() { return {}; }

}  // namespace zobrin::platform
