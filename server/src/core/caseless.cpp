/*
 * Folds UTF-8 text to a form that ignores letter case and encoding differences, and compares two
 * texts by that form. caseless leaves the folding to ICU's NFKC_Casefold normalizer, going through
 * UTF-16 and back to UTF-8. same_caseless calls it for both texts, unless both are plain ASCII;
 * then it compares the letters directly and spares the conversions.
 */
#include "core/caseless.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace vellumdesk {
namespace {

// The cast matters: where char is signed, bytes from 0x80 up are negative and would all pass the
// test. Empty text counts as ASCII.
bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Touches A to Z alone and, unlike tolower, does not depend on the locale.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string caseless(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // This normalizer also merges compatibility characters, so the single-character ligature "ﬁ"
  // folds to "fi". ICU owns the instance, so it must not be deleted.
  const auto* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  // When ICU fails, the text comes back unfolded instead of an exception, and a comparison then
  // falls back to exact bytes.
  if (U_FAILURE(status)) return std::string(text);
  const auto source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  const auto folded = fold->normalize(source, status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  folded.toUTF8String(out);
  return out;
}

bool same_caseless(std::string_view a, std::string_view b) {
  // ASCII folds letter by letter, so unequal lengths already differ.
  if (is_ascii(a) && is_ascii(b)) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return ascii_lower(x) == ascii_lower(y);
           });
  }
  // One ASCII and one non-ASCII text can still match: "STRASSE" and "Straße" both fold to
  // "strasse". That is why the shortcut asks for ASCII on both sides.
  return caseless(a) == caseless(b);
}

}  // namespace vellumdesk
