/*
 * Exercises the result type that carries either a value or the reason for a refusal, including the
 * version without a value. The cases centre on telling the two states apart when their contents
 * look alike, and on handing a value or a reason onward.
 */
#include "outcome.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace vellumdesk {
namespace {

// Both returns convert implicitly: a Refusal picks the refusing constructor, an int the value
// constructor.
Outcome<int> half(int number) {
  if (number % 2 != 0) return refuse(std::to_string(number) + " is odd");
  return number / 2;
}

TEST(Outcome, HoldsAValueOrARefusalWithItsReason) {
  const Outcome<int> value = half(8);
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(value);
  EXPECT_EQ(*value, 4);
  EXPECT_EQ(value.value(), 4);
  EXPECT_EQ(value.error(), "");

  const Outcome<int> refused = half(7);
  EXPECT_FALSE(refused.has_value());
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "7 is odd");
  // value() checks the state first and throws logic_error.
  EXPECT_THROW((void)refused.value(), std::logic_error);
}

// A text value and a refusal's text never pass for each other, nor does an empty value or
// an empty reason.
TEST(Outcome, TextValuesStayApartFromReasons) {
  // Value and reason are both std::string here, so only the position in the variant distinguishes
  // them.
  const Outcome<std::string> text = std::string("7 is odd");
  EXPECT_TRUE(text.has_value());
  EXPECT_EQ(*text, "7 is odd");
  EXPECT_EQ(text.error(), "");

  const Outcome<std::string> empty = std::string();
  EXPECT_TRUE(empty.has_value());
  const Outcome<std::string> refused_without_reason = refuse("");
  EXPECT_FALSE(refused_without_reason.has_value());

  const Outcome<std::optional<int>> nothing = std::nullopt;
  ASSERT_TRUE(nothing.has_value());
  EXPECT_EQ(*nothing, std::nullopt);
}

TEST(Outcome, VoidOutcomesSayDoneOrWhyNot) {
  const auto check = [](bool fine) -> Outcome<void> {
    if (!fine) return refuse("not fine");
    return {};
  };
  EXPECT_TRUE(check(true).has_value());
  EXPECT_EQ(check(true).error(), "");
  EXPECT_FALSE(check(false));
  EXPECT_EQ(check(false).error(), "not fine");
  // The refused flag is kept apart from the text, so an empty reason still refuses.
  EXPECT_FALSE(Outcome<void>(refuse("")).has_value());
}

TEST(Outcome, ValuesMoveOutAndRefusalsPassOn) {
  Outcome<std::string> text = std::string(100, 'x');
  const std::string taken = *std::move(text);
  EXPECT_EQ(taken.size(), 100u);

  const auto passed_on = [](const Outcome<int>& inner) -> Outcome<void> {
    // The two outcome types do not convert into each other, so the reason is wrapped anew.
    if (!inner) return refuse("cannot halve: " + inner.error());
    return {};
  };
  EXPECT_EQ(passed_on(half(3)).error(), "cannot halve: 3 is odd");
  EXPECT_TRUE(passed_on(half(2)));
}

}  // namespace
}  // namespace vellumdesk
