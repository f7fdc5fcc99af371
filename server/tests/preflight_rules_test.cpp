/*
 * Feeds short texts to the text rules and compares what they report with expected lists of
 * "kind:quote" strings. In findings_of, text_blocks splits the text into pages, check_page looks
 * at each page with the speller of the language, and check_consistency looks at all pages
 * together; the results are merged and sorted. The tests for offsets and for the choice of
 * language call those steps directly, because they need fields or arguments that findings_of does
 * not expose.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "preflight/plain_text.h"
#include "preflight/rules.h"

namespace vellumdesk::preflight {
namespace {

Spellers& spellers() {
  static Spellers loaded;
  return loaded;
}

// "kind:quote" for every finding of the text, in the order the rules report them.
std::vector<std::string> findings_of(const std::string& text, const std::string& language = "en",
                                     bool markdown = false) {
  const auto pages = text_blocks(text, markdown);
  std::vector<std::string> out;
  for (const auto& page : pages) {
    for (const auto& finding : check_page(page, spellers().of(language))) {
      out.push_back(finding.kind + ":" + finding.quote);
    }
  }
  // Consistency is judged over the whole text, so this runs once on all pages and not inside the
  // loop.
  for (const auto& finding : check_consistency(pages)) {
    out.push_back(finding.kind + ":" + finding.quote);
  }
  // After sorting, the order in which the rules ran no longer matters, but each expected list must
  // be in byte order: capitals come before "[", and "[" before "{", as in the placeholders case.
  std::sort(out.begin(), out.end());
  return out;
}

using Findings = std::vector<std::string>;

TEST(PreflightRules, FindWhatTheyAreMeantToAndLeaveTheRestAlone) {
  // In the mixed cases the form that occurs less often is the one reported: two spaced em dashes
  // against one spaced hyphen give "Buns - our", and two en dash ranges against one hyphen give
  // "10-12". Many rows expect nothing and guard against false alarms, such as inch marks, dates,
  // numbers that repeat and "had had".
  const struct {
    const char* name;
    // Curly quotes and dashes are written as UTF-8 bytes. A literal is split where a digit follows
    // such a byte, because a hex escape takes in every hex digit after it and would swallow the
    // "16" of a range.
    std::string text;
    std::string language;
    Findings expected;
  } cases[] = {
      {"clean English", "We will deliver the new logo next week.", "en", {}},
      {"misspellings",
       "You will recieve a seperate invoice.",
       "en",
       {"spelling:recieve", "spelling:seperate"}},
      {"capitalised misspelling", "Definately not.", "en", {"spelling:Definately"}},
      {"clean Dutch", "Wij leveren het nieuwe logo volgende week.", "nl", {}},
      {"Dutch misspelling",
       "Wij leveren het nieuwe logo volgende weeek.",
       "nl",
       {"spelling:weeek"}},
      {"words in capitals, numbers and addresses",
       "Call ACME about SKU 12b, mail ada@studio-north.test or see https://example.com/brnd "
       "and www.exmple.org today.",
       "en",
       {}},
      {"repeated word across a line break",
       "Place it on the\nthe left.",
       "en",
       {"repeated_word:the the"}},
      {"repeated word in another case",
       "Bread Bread is baked.",
       "en",
       {"repeated_word:Bread Bread"}},
      {"a deliberate had had", "She had had enough of it.", "en", {}},
      {"a Dutch die die", "De man die die auto kocht.", "nl", {}},
      {"numbers may repeat", "Rows 4 4 and 5.", "en", {}},
      {"double space between words", "no big  words here", "en", {"double_space:big  words"}},
      {"indentation and line ends are not double spaces",
       "  Indented line.  \nNext line.",
       "en",
       {}},
      {"placeholders",
       "Dear [Client name], see {{ project }} and [TODO: confirm the grid] or [TBD]. Lorem ipsum "
       "dolor sit amet.",
       "en",
       {"placeholder:Lorem ipsum dolor sit amet", "placeholder:[Client name]", "placeholder:[TBD]",
        "placeholder:[TODO: confirm the grid]", "placeholder:{{ project }}"}},
      {"three Xs", "Invoice number XXX follows.", "en", {"placeholder:XXX"}},
      {"draft markers",
       "DRAFT version. Do not distribute. CONCEPT",
       "en",
       {"draft_marker:CONCEPT", "draft_marker:DRAFT", "draft_marker:Do not distribute"}},
      {"draft as a plain word", "This is a first draft of the concept.", "en", {}},
      {"mixed double quotes",
       "He said \xE2\x80\x9Cyes\xE2\x80\x9D and \xE2\x80\x9Cno\xE2\x80\x9D "
       "but then \"maybe\".",
       "en",
       {"quote_consistency:\"maybe\"."}},
      {"one quote style", "He said \"yes\" and \"no\".", "en", {}},
      {"inches are not quotes", "A 12\" print and \xE2\x80\x9Csoft\xE2\x80\x9D paper.", "en", {}},
      {"mixed apostrophes",
       "We don't and can\xE2\x80\x99t and won\xE2\x80\x99t.",
       "en",
       {"quote_consistency:don't"}},
      {"mixed dashes as breaks",
       "Bread \xE2\x80\x94 our pride. Cakes \xE2\x80\x94 our joy. Buns - our treat.",
       "en",
       {"dash_consistency:Buns - our"}},
      {"mixed number ranges",
       "Pages 10-12 and 14\xE2\x80\x93"
       "16 and 18\xE2\x80\x93"
       "20.",
       "en",
       {"dash_consistency:10-12"}},
      {"a range, a date and a compound word",
       "Pages 10-12 on 2026-12-15, a well-known range.",
       "en",
       {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findings_of(c.text, c.language), c.expected) << c.name;
  }
}

TEST(PreflightRules, MarkdownCodeAndTablesAreLeftAlone) {
  // Each construct hides something the rules would otherwise report: a misspelling in inline code,
  // a repeated word, double space and misspelling in the fenced block, padding in a table cell,
  // and a misspelt link address. Only the bracketed text that is not a link remains as a finding.
  const std::string text =
      "# Notes\n\nRun `recieve --now` first.\n\n```\nthe the  seperate \"x\"\n```\n\n"
      "| Name  | Role |\n|---|---|\n\nSee [the guide](https://example.com/gide) and [Client "
      "name].\n";
  EXPECT_EQ(findings_of(text, "en", true), (Findings{"placeholder:[Client name]"}));
}

TEST(PreflightRules, OffsetsCountFromTheStartOfADocumentWithoutPages) {
  std::string text;
  // Grows the text past 40 KiB so that it splits into several blocks, which is asserted below. The
  // running number keeps the lines distinct.
  for (int line = 0; text.size() < 40 * 1024; ++line) {
    text += "Line " + std::to_string(line) + " of plain words.\n";
  }
  // The length before the last line is added is the byte offset at which "the the" will start.
  const std::size_t at = text.size();
  text += "the the end\n";
  const auto pages = text_blocks(text, false);
  ASSERT_GT(pages.size(), 1u);
  std::vector<Finding> found;
  for (const auto& page : pages) {
    // No speller is passed, and the repeated word is still expected, so that rule has to work
    // without one.
    for (auto& finding : check_page(page, nullptr)) found.push_back(finding);
  }
  ASSERT_EQ(found.size(), 1u);
  // The phrase lies in the last block, so an offset counted from the start of its block would be
  // smaller than this.
  EXPECT_EQ(found[0].offset, static_cast<std::int64_t>(at));
  EXPECT_EQ(found[0].page, std::nullopt);
}

TEST(PreflightRules, TheLanguageFollowsTheText) {
  const auto english =
      text_blocks("The bakery opens early and the bread is fresh every day.", false);
  const auto dutch =
      text_blocks("De bakkerij gaat vroeg open en het brood is elke dag vers.", false);
  // The fallback passed here is the wrong language, so returning it unchanged would fail. Only the
  // text without words, "12 34", is expected to give the fallback back.
  EXPECT_EQ(choose_language(english, spellers(), "nl"), "en");
  EXPECT_EQ(choose_language(dutch, spellers(), "en"), "nl");
  EXPECT_EQ(choose_language(text_blocks("12 34", false), spellers(), "nl"), "nl");
}

}  // namespace
}  // namespace vellumdesk::preflight
