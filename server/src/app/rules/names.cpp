/*
 * Checks and trims text typed by people, and derives initials from it. Text is first decoded from
 * UTF-8 into code points that remember their byte offsets, so rules and lengths work on characters
 * while results are cut from the original bytes. Text that cannot be decoded is refused, or gives
 * empty initials.
 */
#include "app/rules/names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

namespace vellumdesk {
namespace {

// One code point and the bytes it came from; end is one past its last byte.
struct Decoded {
  UChar32 code_point;
  std::size_t begin;  // byte offsets into the text
  std::size_t end;
};

// Empty text decodes to an empty list, not nullopt, so callers test for emptiness themselves.
std::optional<std::vector<Decoded>> decode(std::string_view text) {
  std::vector<Decoded> out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  // Longer text is refused before decoding starts, which also keeps the offsets well inside
  // int32_t.
  if (text.size() > 64 * 1024) return std::nullopt;
  int32_t offset = 0;
  while (offset < length) {
    const int32_t begin = offset;
    UChar32 c = 0;
    // U8_NEXT moves offset past the character and sets c negative for malformed bytes, so one bad
    // sequence refuses the whole text.
    U8_NEXT(bytes, offset, length, c);
    if (c < 0) return std::nullopt;
    out.push_back({c, static_cast<std::size_t>(begin), static_cast<std::size_t>(offset)});
  }
  return out;
}

// Embeddings, overrides and isolates can reorder how a name is displayed. They are format
// characters, which the category tests in is_forbidden_in_name do not cover.
bool is_bidi_embedding(UChar32 c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool is_forbidden(UChar32 c) { return is_forbidden_in_name(static_cast<char32_t>(c)); }

bool is_invisible(UChar32 c) { return shows_nothing(static_cast<char32_t>(c)); }

bool is_line_break_or_tab(UChar32 c) { return c == '\n' || c == '\r' || c == '\t'; }

bool is_white_space(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

std::size_t max_length(NameKind kind) { return kind == NameKind::path_segment ? 255 : 200; }

// The decoded text without its leading and trailing white space, as byte offsets; nullopt when
// it is not UTF-8 or nothing is left.
std::optional<std::pair<std::size_t, std::size_t>> trimmed_range(
    const std::vector<Decoded>& decoded) {
  // Both are positions in the decoded list, with last one past the end; checked_text turns them
  // into byte offsets.
  std::size_t first = 0;
  std::size_t last = decoded.size();
  while (first < last && is_white_space(decoded[first].code_point)) ++first;
  while (last > first && is_white_space(decoded[last - 1].code_point)) --last;
  if (first == last) return std::nullopt;
  return std::pair{first, last};
}

}  // namespace

std::optional<std::vector<char32_t>> code_points_of(std::string_view text) {
  const auto decoded = decode(text);
  if (!decoded) return std::nullopt;
  std::vector<char32_t> out;
  out.reserve(decoded->size());
  for (const auto& d : *decoded) out.push_back(static_cast<char32_t>(d.code_point));
  return out;
}

// U+2800, the blank Braille pattern, belongs to none of the other classes tested, so it is listed
// by itself.
bool shows_nothing(char32_t c) {
  const auto point = static_cast<UChar32>(c);
  return u_hasBinaryProperty(point, UCHAR_WHITE_SPACE) || u_charType(point) == U_FORMAT_CHAR ||
         u_charType(point) == U_SPACE_SEPARATOR ||
         u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || point == 0x2800;
}

bool is_forbidden_in_name(char32_t c) {
  const auto point = static_cast<UChar32>(c);
  const auto category = u_charType(point);
  return category == U_CONTROL_CHAR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR || is_bidi_embedding(point);
}

// Unlike checked_name, this allows line breaks and tabs inside the text. The limit counts code
// points after trimming: "  hi\nyou " has first 2 and last 8, so 6 characters.
std::optional<std::string> checked_text(std::string_view text, std::size_t max_characters) {
  const auto decoded = decode(text);
  if (!decoded) return std::nullopt;
  const auto range = trimmed_range(*decoded);
  if (!range) return std::nullopt;
  const auto [first, last] = *range;
  if (last - first > max_characters) return std::nullopt;
  bool visible = false;
  for (std::size_t i = first; i < last; ++i) {
    const UChar32 c = (*decoded)[i].code_point;
    // An invisible character is tolerated as long as something else shows; a forbidden one refuses
    // the text outright.
    if (is_forbidden(c) && !is_line_break_or_tab(c)) return std::nullopt;
    visible = visible || !is_invisible(c);
  }
  if (!visible) return std::nullopt;
  // For " é " the kept entry covers bytes 1 to 3, so substr takes 2 bytes for one character.
  return std::string(
      text.substr((*decoded)[first].begin, (*decoded)[last - 1].end - (*decoded)[first].begin));
}

std::optional<std::string> checked_name(std::string_view text, NameKind kind) {
  const auto decoded = decode(text);
  if (!decoded) return std::nullopt;
  std::size_t first = 0;
  std::size_t last = decoded->size();
  while (first < last && is_white_space((*decoded)[first].code_point)) ++first;
  while (last > first && is_white_space((*decoded)[last - 1].code_point)) --last;
  // This also protects the cut below, which reads entry last - 1 and needs at least one character.
  if (first == last || last - first > max_length(kind)) return std::nullopt;

  bool visible = false;
  for (std::size_t i = first; i < last; ++i) {
    const UChar32 c = (*decoded)[i].code_point;
    if (is_forbidden(c)) return std::nullopt;
    if (kind == NameKind::path_segment && c == '/') return std::nullopt;
    visible = visible || !is_invisible(c);
  }
  if (!visible) return std::nullopt;
  std::string name(
      text.substr((*decoded)[first].begin, (*decoded)[last - 1].end - (*decoded)[first].begin));
  // Tested after trimming, so " .. " is refused too, for either kind of name.
  if (name == "." || name == "..") return std::nullopt;
  return name;
}

// Takes the first letter or digit of the first and last words. A word starts after anything that
// is neither, so "blue river o'hara" has starts b, r, o, h and gives "BH".
std::string initials_of(std::string_view name) {
  const auto decoded = decode(name);
  if (!decoded) return "";
  std::vector<UChar32> word_starts;
  bool in_word = false;
  for (const auto& d : *decoded) {
    const bool letter = u_isalnum(d.code_point);
    if (letter && !in_word) word_starts.push_back(d.code_point);
    in_word = letter;
  }
  if (word_starts.empty()) return "";
  std::vector<UChar32> picked{word_starts.front()};
  if (word_starts.size() > 1 && name.find('@') == std::string_view::npos) {
    picked.push_back(word_starts.back());
  }
  std::string out;
  for (const UChar32 c : picked) {
    uint8_t bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(bytes, length, U8_MAX_LENGTH, u_toupper(c), error);
    if (!error) out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  }
  return out;
}

}  // namespace vellumdesk
