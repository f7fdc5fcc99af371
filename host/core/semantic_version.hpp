#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdesk {

// A semantic version (semver.org 2.0): MAJOR.MINOR.PATCH, an optional pre-release after
// "-" and optional build metadata after "+", which does not take part in ordering.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::string build;

  // Leading "v" characters are ignored ("v0.14.0" is 0.14.0). None when `text` is not a
  // semantic version.
  static std::optional<SemanticVersion> parse(std::string_view text);

  std::string to_string() const;

  friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
  friend bool operator==(const SemanticVersion& a, const SemanticVersion& b) {
    return (a <=> b) == 0;
  }
};

}  // namespace vellumdesk
