/*
 * Parses, prints and orders semantic versions. Parsing works from the right: the build metadata is
 * cut off first, then the pre-release, and what remains must be exactly three numbers. Pre-release
 * identifiers are kept as text once checked, and the ordering relies on those checks.
 */
#include "semantic_version.hpp"

#include <charconv>

namespace vellumdesk {

namespace {

bool is_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_identifier(std::string_view text) {
  return !text.empty() && text.find_first_not_of(
                              "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-") ==
                              std::string_view::npos;
}

// A numeric part: digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports a value beyond 64 bits as an error, so 18446744073709551616 is refused and
  // not wrapped.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty text gives one empty part. That
// is how parse() comes to refuse "1.2.3-" and "1.2.3+".
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Pre-release identifiers: numeric ones compare as numbers and rank below alphanumeric ones.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_numeric = is_digits(a);
  const bool b_numeric = is_digits(b);
  if (a_numeric && b_numeric) {
    // parse() lets no leading zeros through, so the longer number is the larger one (11 over 2),
    // and equal lengths compare correctly as text.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  SemanticVersion version;
  // Cut before looking for a dash, because build metadata may hold one itself: "1.0.0+a-b" has no
  // pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const std::string_view build = text.substr(plus + 1);
    for (std::string_view part : split(build, '.')) {
      if (!is_identifier(part)) return std::nullopt;
    }
    version.build = std::string(build);
    text = text.substr(0, plus);
  }
  // Only the first dash separates; later ones belong to an identifier, so "1.0.0-alpha-2" has the
  // single identifier "alpha-2".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (std::string_view part : split(text.substr(dash + 1), '.')) {
      // An all-digit identifier must also pass as a number, which refuses "01", while "0a" is
      // allowed as alphanumeric.
      if (!is_identifier(part) || (is_digits(part) && !parse_number(part))) return std::nullopt;
      version.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = parse_number(core[0]);
  const auto minor = parse_number(core[1]);
  const auto patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::string SemanticVersion::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < pre_release.size(); ++i) {
    text += (i == 0 ? "-" : ".") + pre_release[i];
  }
  if (!build.empty()) text += "+" + build;
  return text;
}

std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  // A release ranks above any of its pre-releases.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const std::size_t shared = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (auto order = compare_identifier(a.pre_release[i], b.pre_release[i]); order != 0) {
      return order;
    }
  }
  // With all shared identifiers equal, the longer list ranks higher: alpha is below alpha.1.
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace vellumdesk
