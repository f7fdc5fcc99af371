#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vellumdesk {

// Why an operation was refused, in the words the person or the log is shown.
struct Refusal {
  std::string reason;
};

inline Refusal refuse(std::string reason) { return Refusal{std::move(reason)}; }

// The result of an operation that may be refused: a value, or a refusal with its reason.
// Shaped after std::expected<T, std::string> (C++23, not available at this project's C++20):
// `has_value()`, `value()`, `*`, `->`, `error()`; a refusal is made with `refuse("why")`.
template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome() requires std::default_initializable<T> : state_(std::in_place_index<0>) {}
  template <class U = T>
  requires(std::constructible_from<T, U&&> && !std::same_as<std::remove_cvref_t<U>, Outcome> &&
           !std::same_as<std::remove_cvref_t<U>, Refusal>) Outcome(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Outcome(Refusal refusal) : state_(std::in_place_index<1>, std::move(refusal.reason)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  // The value; asking a refusal for its value is a fault of the caller.
  T& value() & { return std::get<0>(checked()); }
  const T& value() const& { return std::get<0>(checked()); }
  T&& value() && { return std::get<0>(std::move(checked())); }
  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

  // The reason of a refusal; empty when there is a value.
  const std::string& error() const {
    static const std::string kNone;
    return has_value() ? kNone : std::get<1>(state_);
  }

 private:
  std::variant<T, std::string>& checked() {
    if (!has_value()) throw std::logic_error("no value in a refused outcome: " + error());
    return state_;
  }
  const std::variant<T, std::string>& checked() const {
    if (!has_value()) throw std::logic_error("no value in a refused outcome: " + error());
    return state_;
  }

  std::variant<T, std::string> state_;
};

// An operation with nothing to answer but that it was done: `{}` when it was, otherwise the
// reason it was refused.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Refusal refusal) : refused_(true), reason_(std::move(refusal.reason)) {}

  bool has_value() const { return !refused_; }
  explicit operator bool() const { return has_value(); }
  const std::string& error() const { return reason_; }

 private:
  bool refused_ = false;
  std::string reason_;
};

}  // namespace vellumdesk
