/*
 * Turns a byte range of a page's text into a finding that can be shown: a quote, a position and
 * rectangles. finding_at cuts out the passage, collapses its white space unless told otherwise,
 * repairs its encoding and collects the boxes of the words it touches. Offsets are bytes
 * throughout, so a range may split a character, which valid_utf8 then replaces.
 */
#include "preflight/passage.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace vellumdesk::preflight {
namespace {

std::string single_spaced(std::string_view text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      space = true;
      continue;
    }
    // A space is written only when another character follows and something precedes it, so both
    // ends come out trimmed: " a \n b " gives "a b".
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The boxes of the words in [begin, end), joined into one box per line.
std::vector<Rect> boxes_of(const PageText& page, std::size_t begin, std::size_t end) {
  std::vector<Rect> out;
  if (!page.number) return out;
  for (const auto& word : page.words) {
    // Both ranges are half-open: a passage [5, 9) does not touch a word starting at 9.
    if (word.end <= begin || word.begin >= end) continue;
    if (!out.empty()) {
      Box& line = out.back().box;
      // Tops may differ by less than half the line's height: under 1 for a height of 2. The floor
      // of 0.1 keeps a flat box from allowing no difference at all.
      const bool same_line = std::abs(word.box.y - line.y) < 0.5 * std::max(line.height, 0.1);
      if (same_line) {
        // The far edges are taken before x and y move, because the old width and height count from
        // the old corner.
        const double right = std::max(line.x + line.width, word.box.x + word.box.width);
        const double bottom = std::max(line.y + line.height, word.box.y + word.box.height);
        line.x = std::min(line.x, word.box.x);
        line.y = std::min(line.y, word.box.y);
        line.width = right - line.x;
        line.height = bottom - line.y;
        continue;
      }
    }
    out.push_back({*page.number, word.box});
  }
  return out;
}

}  // namespace

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c = 0;
    // Moves i past one character, or past an ill-formed sequence, for which c is negative.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
  }
  return out;
}

Finding finding_at(const PageText& page, std::string kind, std::size_t begin, std::size_t end,
                   bool keep_spaces) {
  Finding finding;
  finding.kind = std::move(kind);
  const std::string_view passage = std::string_view(page.text).substr(begin, end - begin);
  finding.quote = valid_utf8(keep_spaces ? passage : single_spaced(passage));
  finding.page = page.number;
  finding.offset = static_cast<std::int64_t>(page.base_offset + begin);
  finding.rects = boxes_of(page, begin, end);
  return finding;
}

std::string shorten(std::string text) {
  constexpr std::size_t kMaxQuoteBytes = 200;
  if (text.size() <= kMaxQuoteBytes) return text;
  // Steps back while the byte at the cut continues a character. If a three-byte character fills
  // bytes 199 to 201, the cut moves from 200 to 199 and drops it whole. The mark is added on top
  // of the limit.
  std::size_t end = kMaxQuoteBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "…";
}

}  // namespace vellumdesk::preflight
