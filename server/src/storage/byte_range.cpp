/*
 * Turns the text of an HTTP Range header and a body size into one of three answers: the whole
 * body, one inclusive span, or unsatisfiable. The text is split at its dash and parsed first, then
 * the numbers are fitted to the size. Input it can't read yields the default answer, the whole
 * body, not an error.
 */
#include "storage/byte_range.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace vellumdesk::storage {
namespace {

// Accepts digits alone: from_chars takes no sign or leading space for an unsigned type, reports
// overflow as an error, and the end check refuses trailing text such as "12x".
std::optional<std::uint64_t> read_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

RangeAnswer read_range(const std::optional<std::string>& header, std::uint64_t size) {
  constexpr std::string_view kUnit = "bytes=";
  if (!header || header->compare(0, kUnit.size(), kUnit) != 0) return {};
  const std::string_view spec = std::string_view(*header).substr(kUnit.size());
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos) return {};
  const std::string_view first_text = spec.substr(0, dash);
  const std::string_view last_text = spec.substr(dash + 1);
  const auto first = read_number(first_text);
  const auto last = read_number(last_text);
  // An empty side is legal, an unreadable one is not. Without this test "x-5" would pass for the
  // suffix "-5".
  if ((!first_text.empty() && !first) || (!last_text.empty() && !last)) return {};

  if (!first) {  // a suffix: the last n bytes
    if (!last) return {};
    if (*last == 0 || size == 0) return {RangeRequest::unsatisfiable, {}};
    // For 1000 bytes, "-300" gives 700 to 999, and "-5000" is cut to 0 to 999.
    const std::uint64_t count = std::min(*last, size);
    return {RangeRequest::partial, {size - count, size - 1}};
  }
  if (last && *last < *first) return {};
  if (*first >= size) return {RangeRequest::unsatisfiable, {}};
  // For 1000 bytes, "900-2000" gives 900 to 999. The check above ensures size is at least 1, so
  // size - 1 can't wrap.
  return {RangeRequest::partial, {*first, last ? std::min(*last, size - 1) : size - 1}};
}

}  // namespace vellumdesk::storage
