#include "app/entry_names.h"

#include "app/json_body.h"
#include "app/names.h"

namespace vellumdesk {
namespace {

// File systems and the UI count names in UTF-16 code units.
constexpr std::size_t kMaxUtf16Units = 255;

}  // namespace

bool is_valid_entry_name(const std::string& name) {
  const auto points = code_points_of(name);
  if (!points || points->empty()) return false;
  std::size_t utf16_units = 0;
  for (const char32_t point : *points) {
    if (point == U'/' || is_forbidden_in_name(point)) return false;
    utf16_units += point > 0xFFFF ? 2 : 1;
  }
  if (utf16_units > kMaxUtf16Units) return false;
  const std::string trimmed = trim(name);
  return !trimmed.empty() && trimmed != "." && trimmed != "..";
}

}  // namespace vellumdesk
