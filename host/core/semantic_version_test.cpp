/*
 * Checks parsing by printing each accepted text back, and ordering by walking a list of rising
 * versions.
 */
#include "semantic_version.hpp"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

// The two long numbers sit on either side of the 64-bit limit: the one ending in 615 is the
// largest that fits, and one more is refused.
TEST(SemanticVersion, ParsesReleasesPreReleasesAndBuildsAndRefusesTheRest) {
  const struct {
    const char* text;
    const char* parsed;  // nullptr: not a version
  } cases[] = {
      {"0.13.1", "0.13.1"},
      {"v0.14.0", "0.14.0"},
      {"vv1.2.3", "1.2.3"},
      {"1.0.0-rc.1+build.7", "1.0.0-rc.1+build.7"},
      {"1.0.0-alpha-2", "1.0.0-alpha-2"},
      {"18446744073709551615.0.0", "18446744073709551615.0.0"},
      {"", nullptr},
      {"1.2", nullptr},
      {"1.2.3.4", nullptr},
      {"01.2.3", nullptr},
      {"1.2.3-01", nullptr},
      {"1.2.3-", nullptr},
      {"1.2.3-a..b", nullptr},
      {"1.2.3+", nullptr},
      {"1.2.x", nullptr},
      {" 1.2.3", nullptr},
      {"V1.2.3", nullptr},
      {"18446744073709551616.0.0", nullptr},
  };
  for (const auto& c : cases) {
    auto version = SemanticVersion::parse(c.text);
    if (c.parsed) {
      ASSERT_TRUE(version) << c.text;
      EXPECT_EQ(version->to_string(), c.parsed);
    } else {
      EXPECT_FALSE(version) << c.text;
    }
  }
}

// Covers numeric against text order (beta.2 below beta.11), numbers below words (alpha.1 below
// alpha.beta) and a pre-release below its release.
TEST(SemanticVersion, OrdersByPrecedence) {
  // Each is lower than the next.
  const char* ascending[] = {
      "0.9.9",         "0.13.0",         "0.13.1-alpha", "0.13.1-alpha.1", "0.13.1-alpha.beta",
      "0.13.1-beta.2", "0.13.1-beta.11", "0.13.1-rc.1",  "0.13.1",         "0.13.10",
      "1.0.0"};
  // Compares neighbours only, so the loop stops one short of the end.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto lower = *SemanticVersion::parse(ascending[i]);
    auto higher = *SemanticVersion::parse(ascending[i + 1]);
    EXPECT_LT(lower, higher) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(higher, lower);
  }
  // Neither the leading "v" nor differing build metadata affects equality.
  EXPECT_EQ(*SemanticVersion::parse("v1.2.3+linux"), *SemanticVersion::parse("1.2.3+other"));
}

}  // namespace
}  // namespace vellumdesk
