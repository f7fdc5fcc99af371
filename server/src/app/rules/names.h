#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdesk {

// Which stored names a rule is for.
enum class NameKind {
  record,        // clients, projects, organisations, people: up to 200 characters
  path_segment,  // folders and files: up to 255 characters, no "/"
};

// The one rule for every stored name. Returns the name with white space trimmed from both ends,
// or nullopt when it is not acceptable: not UTF-8; empty or only invisible characters after the
// trim; longer than the kind allows, counted in characters rather than bytes; holding NUL, a
// control character, a line or paragraph separator or a bidirectional embedding, override or
// isolate (which can make a name read as something else); "." or ".."; or, for a path segment,
// holding "/".
std::optional<std::string> checked_name(std::string_view text, NameKind kind = NameKind::record);

// The characters of strictly encoded UTF-8 text; nullopt for broken, overlong or cut-off
// sequences, encoded surrogates and text over 64 KiB.
std::optional<std::vector<char32_t>> code_points_of(std::string_view text);

// True for a character no stored name may hold: a control character, a line or paragraph
// separator, or a bidirectional embedding, override or isolate.
bool is_forbidden_in_name(char32_t c);

// True for a character that shows nothing on its own: white space, format characters such
// as the zero-width space, fillers and the blank Braille pattern. A name needs one that shows.
bool shows_nothing(char32_t c);

// The rule for text people write, such as a comment: like a name, but line breaks and tabs are
// kept and up to `max_characters` characters are allowed.
std::optional<std::string> checked_text(std::string_view text, std::size_t max_characters);

// Up to two capital letters for an avatar: the first letters of the first and last words of a
// name ("Ada North" gives "AN"), or the first letter of a one-word name or email address.
std::string initials_of(std::string_view name);

}  // namespace vellumdesk
