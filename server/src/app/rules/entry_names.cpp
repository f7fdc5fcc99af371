#include "app/rules/entry_names.h"

#include <algorithm>
#include <span>

#include "app/json/json_body.h"
#include "app/rules/names.h"

namespace vellumdesk {
namespace {

// File systems and the UI count names in UTF-16 code units.
constexpr std::size_t kMaxUtf16Units = 255;

bool shows_something(std::span<const char32_t> points) {
  return std::any_of(points.begin(), points.end(), [](char32_t c) { return !shows_nothing(c); });
}

// A name must show, and so must the part before its extension: "\u200b.png" reads as ".png".
// A name that begins with its only dot (".env") has no such part.
bool shows_its_name(const std::vector<char32_t>& points) {
  // Just past the last dot, or the start when there is none.
  const auto after_dot = std::find(points.rbegin(), points.rend(), U'.').base();
  const std::span<const char32_t> stem(points.begin(),
                                       after_dot == points.begin() ? after_dot : after_dot - 1);
  return shows_something(points) && (stem.empty() || shows_something(stem));
}

}  // namespace

bool is_valid_entry_name(const std::string& name) {
  const auto points = code_points_of(name);
  if (!points || points->empty()) return false;
  std::size_t utf16_units = 0;
  for (const char32_t point : *points) {
    if (point == U'/' || is_forbidden_in_name(point)) return false;
    utf16_units += point > 0xFFFF ? 2 : 1;
  }
  if (utf16_units > kMaxUtf16Units || !shows_its_name(*points)) return false;
  const std::string trimmed = trim(name);
  return !trimmed.empty() && trimmed != "." && trimmed != "..";
}

}  // namespace vellumdesk
