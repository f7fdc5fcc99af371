/*
 * Table-driven checks of the rules for text that people type in: single-line names, longer written
 * text with a limit set by the caller, and the initials drawn from a name. Both checkers answer
 * the trimmed text to store, or nullopt for a refusal, so one comparison per row covers either
 * outcome. Lengths count characters, not bytes, and many inputs are spelled as byte escapes
 * because their encoding is the point.
 */
#include "app/rules/names.h"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

// The kind decides the length limit, 200 characters for a record and 255 for a path segment, and
// whether a slash may appear. Dot names are judged after trimming, so " .. " is refused even as a
// record.
TEST(NamesTest, OneRuleForEveryStoredName) {
  struct Case {
    const char* name;
    std::string text;
    NameKind kind;
    std::optional<std::string> stored;
  };
  const std::string e_acute = "\xC3\xA9";  // é, two bytes
  std::string two_hundred_e_acute;
  // This makes 400 bytes but 200 characters, which must pass; the row that adds one "e" has 201
  // and must fail.
  for (int i = 0; i < 200; ++i) two_hundred_e_acute += e_acute;
  // Some literals are split because a hex escape swallows every hex digit after it: the "A" of
  // "Acme" would join "\xA0". Invisible characters are refused when nothing visible stands with
  // them, yet a joiner inside an emoji has to survive untouched.
  const Case cases[] = {
      {"plain", "Acme Co", NameKind::record, "Acme Co"},
      {"trimmed at both ends", "  Acme\t\n", NameKind::record, "Acme"},
      {"trimmed of a no-break space",
       "\xC2\xA0"
       "Acme",
       NameKind::record, "Acme"},
      {"200 characters of two bytes each", two_hundred_e_acute, NameKind::record,
       two_hundred_e_acute},
      {"201 characters", two_hundred_e_acute + "e", NameKind::record, std::nullopt},
      {"255 characters in a path segment", std::string(255, 'f'), NameKind::path_segment,
       std::string(255, 'f')},
      {"256 characters in a path segment", std::string(256, 'f'), NameKind::path_segment,
       std::nullopt},
      {"empty", "", NameKind::record, std::nullopt},
      {"only spaces", "   ", NameKind::record, std::nullopt},
      {"a NUL inside", std::string("Ac\0me", 5), NameKind::record, std::nullopt},
      {"a control character", "Ac\x07me", NameKind::record, std::nullopt},
      {"a C1 control character", "Ac\xC2\x85me", NameKind::record, std::nullopt},
      {"DEL", "Acme\x7F", NameKind::record, std::nullopt},
      {"a right-to-left override", "invoice\xE2\x80\xAEgpj.exe", NameKind::record, std::nullopt},
      {"a left-to-right isolate",
       "\xE2\x81\xA6"
       "Acme",
       NameKind::record, std::nullopt},
      {"a line separator", "Ac\xE2\x80\xA8me", NameKind::record, std::nullopt},
      {"only a zero-width space", "\xE2\x80\x8B", NameKind::record, std::nullopt},
      {"only a Hangul filler", "\xE3\x85\xA4", NameKind::record, std::nullopt},
      {"a zero-width joiner inside an emoji", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",
       NameKind::record, "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"},
      {"right-to-left text", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", NameKind::record,
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
      {"not UTF-8", "Acme \xFF", NameKind::record, std::nullopt},
      {"an overlong encoding", "\xC0\xAF", NameKind::record, std::nullopt},
      {"a dot", ".", NameKind::path_segment, std::nullopt},
      {"two dots", " .. ", NameKind::record, std::nullopt},
      {"three dots", "...", NameKind::path_segment, "..."},
      {"a slash in a record name", "a/b", NameKind::record, "a/b"},
      {"a slash in a path segment", "a/b", NameKind::path_segment, std::nullopt},
      {"a hidden file name", ".env", NameKind::path_segment, ".env"},
  };
  // Comparing whole optionals means a row fails both when bad text is accepted and when good text
  // comes back altered.
  for (const auto& c : cases) {
    EXPECT_EQ(checked_name(c.text, c.kind), c.stored) << c.name;
  }
}

}  // namespace
}  // namespace vellumdesk

namespace vellumdesk {
namespace {

// Unlike names, written text may hold line breaks and tabs inside; only its ends are trimmed.
// Other control characters and direction overrides are refused here too.
TEST(NamesTest, WrittenTextKeepsItsLinesAndRefusesWhatHidesOrBreaks) {
  std::string twenty_accents;  // 40 bytes, 20 characters
  for (int i = 0; i < 20; ++i) twenty_accents += "\u00e9";
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> stored;
  } cases[] = {
      {"trimmed", "  Looks good \n", "Looks good"},
      {"lines and tabs kept", "One\n\tTwo", "One\n\tTwo"},
      {"only white space", " \n\t ", std::nullopt},
      {"only an invisible character", "\u200b", std::nullopt},
      {"a bell", "ring\a", std::nullopt},
      {"NUL inside", std::string("a\0b", 3), std::nullopt},
      {"a direction override", "abc\u202Edef", std::nullopt},
      {"not UTF-8", "\xff\xfe", std::nullopt},
      {"at the limit", std::string(20, 'a'), std::string(20, 'a')},
      {"over the limit", std::string(21, 'a'), std::nullopt},
      {"counted in characters", twenty_accents, twenty_accents},
  };
  for (const auto& c : cases) {
    // The limit of 20 applies to characters: 21 letters are refused, while 20 accented ones in 40
    // bytes pass.
    EXPECT_EQ(checked_text(c.text, 20), c.stored) << c.name;
  }
}

TEST(NamesTest, InitialsForAnAvatar) {
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {
      {"Ada North", "AN"},
      {"cleo acme", "CA"},
      {"Frey van der Lancer", "FL"},
      {"Zoë", "Z"},
      {"émile zola", "ÉZ"},
      {"cleo.acme@acme.test", "C"},
      {"  ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(initials_of(c.name), c.initials) << c.name;
}

}  // namespace
}  // namespace vellumdesk
