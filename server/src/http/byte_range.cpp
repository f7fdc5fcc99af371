/*
 * Turns a Range header and a representation's size into the bytes to send. Text that cannot be
 * read as a single range falls back to the whole representation, and only a readable range can be
 * unsatisfiable. A returned ByteRange therefore always has first <= last < size.
 */
#include "http/byte_range.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vellumdesk::http {
namespace {

// Signs, inner spaces, trailing characters and values beyond 64 bits all give nullopt.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RangeChoice choose_range(const std::optional<std::string>& header, std::uint64_t size) {
  if (!header) return WholeRepresentation{};
  std::string_view range_text = trim(*header);
  constexpr std::string_view kUnit = "bytes=";
  if (!range_text.starts_with(kUnit)) return WholeRepresentation{};
  range_text = trim(range_text.substr(kUnit.size()));
  if (range_text.find(',') != std::string_view::npos) return WholeRepresentation{};
  const auto dash = range_text.find('-');
  if (dash == std::string_view::npos) return WholeRepresentation{};
  const std::string_view first_text = trim(range_text.substr(0, dash));
  const std::string_view last_text = trim(range_text.substr(dash + 1));

  if (first_text.empty()) {
    const auto suffix = parse_number(last_text);
    if (!suffix) return WholeRepresentation{};
    if (*suffix == 0 || size == 0) return UnsatisfiableRange{};
    // "bytes=-500" gives 500 to 999 of 1000 bytes, but 0 to 199 of 200.
    const std::uint64_t length = std::min(*suffix, size);
    return ByteRange{size - length, size - 1};
  }
  const auto first = parse_number(first_text);
  if (!first) return WholeRepresentation{};
  // Without the zero case, size - 1 would wrap around; an empty representation is then rejected
  // below for any first.
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    const auto asked_last = parse_number(last_text);
    if (!asked_last || *asked_last < *first) return WholeRepresentation{};
    // An end past the data is cut: "bytes=0-999" of 100 bytes ends at 99.
    last = std::min(last, *asked_last);
  }
  if (*first >= size) return UnsatisfiableRange{};
  return ByteRange{*first, last};
}

}  // namespace vellumdesk::http
