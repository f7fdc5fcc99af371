#include "app/entry_names.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "app/json_body.h"

namespace vellumdesk {
namespace {

constexpr std::size_t kMaxUtf16Units = 255;

// Decodes UTF-8 strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::vector<char32_t>> decode_utf8(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t point = 0;
    if (lead < 0x80) {
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      point = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return std::nullopt;
    }
    out.push_back(point);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

bool is_forbidden_character(char32_t point) {
  if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return true;  // control characters
  if (point == U'/') return true;
  // Bidirectional embeddings, overrides and isolates can make a name read as another one.
  if ((point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069)) return true;
  return false;
}

}  // namespace

bool is_valid_entry_name(const std::string& name) {
  const auto points = decode_utf8(name);
  if (!points || points->empty()) return false;
  std::size_t utf16_units = 0;
  for (const char32_t point : *points) {
    if (is_forbidden_character(point)) return false;
    utf16_units += point > 0xFFFF ? 2 : 1;
  }
  if (utf16_units > kMaxUtf16Units) return false;
  const std::string trimmed = trim(name);
  return !trimmed.empty() && trimmed != "." && trimmed != "..";
}

}  // namespace vellumdesk
