/*
 * Checks through one table of pairs which texts same_caseless takes as equal.
 */
#include "core/caseless.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellumdesk {
namespace {

TEST(Caseless, TextsDifferingOnlyInCaseOrEncodingAreTheSame) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Equal texts may differ in length, as ß matches SS.
  const std::vector<Case> cases = {
      {"Logo.PDF", "logo.pdf", true},
      {"logo", "logos", false},
      {"ÉTUDE", "étude", true},
      {"Straße", "STRASSE", true},
      {"Ωμέγα", "ΩΜΈΓΑ", true},
      {"\xC3\xA9t\xC3\xA9", "e\xCC\x81te\xCC\x81", true},  // one character or a letter and accent
      {"café", "cafe", false},                             // accents count
      {"", "", true},
  };
  for (const auto& c : cases) {
    // Names the failing pair, as the expectation alone shows only true or false.
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(same_caseless(c.a, c.b), c.same);
  }
}

}  // namespace
}  // namespace vellumdesk
