#pragma once

#include <gtest/gtest.h>

#include "outcome.hpp"

namespace vellumdesk::testing {

// For EXPECT_TRUE: passes when the outcome holds, and otherwise names the reason it was refused.
template <class T>
::testing::AssertionResult holds(const Outcome<T>& outcome) {
  if (outcome.has_value()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "refused: " << outcome.error();
}

}  // namespace vellumdesk::testing
