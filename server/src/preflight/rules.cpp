/*
 * Looks for slips and leftovers in the text of a page and for mixed styles across pages.
 * check_page splits a page into word tokens, gathers a shelter of ranges to leave alone, and runs
 * the single-page rules against them. check_consistency takes two passes: it collects quote and
 * dash marks in page order, then reports those that differ from the style that won in their role.
 * choose_language samples the same kind of tokens against two dictionaries. Positions are byte
 * offsets into a page's UTF-8 text, and ranges exclude their end.
 */
#include "preflight/rules.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string_view>

#include "preflight/passage.h"

namespace vellumdesk::preflight {
namespace {

using Range = std::pair<std::size_t, std::size_t>;

// Byte range of a word with the facts the rules filter on, gathered in the same pass that finds
// the word. letters counts code points rather than bytes and includes non-spacing marks.
struct Token {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool has_digit = false;
  bool has_lower = false;
  bool has_upper = false;
  bool upper_after_lower = false;  // camelCase names of products and code
  int letters = 0;
};

// Moves i past one code point and returns it. Malformed UTF-8 gives a negative value but still
// moves i forward, so loops end; callers that classify the result test for c >= 0 first. i must be
// below the text's size.
UChar32 code_point_at(std::string_view text, std::size_t& i) {
  UChar32 c = 0;
  auto index = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()),
          c);
  i = static_cast<std::size_t>(index);
  return c;
}

bool has_letter_or_digit(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const UChar32 c = code_point_at(text, i);
    if (c >= 0 && u_isalnum(c)) return true;
  }
  return false;
}

bool is_apostrophe(UChar32 c) { return c == '\'' || c == 0x2019; }

// Words: runs of letters, digits and marks, with apostrophes inside them ("don't").
std::vector<Token> tokens_of(std::string_view text) {
  std::vector<Token> out;
  std::size_t i = 0;
  std::optional<Token> current;
  while (i < text.size()) {
    const std::size_t at = i;
    const UChar32 c = code_point_at(text, i);
    const bool letter = c >= 0 && (u_isalpha(c) || u_charType(c) == U_NON_SPACING_MARK);
    const bool digit = c >= 0 && u_isdigit(c);
    if (letter || digit) {
      if (!current) current = Token{.begin = at};
      current->end = i;
      current->has_digit = current->has_digit || digit;
      if (letter) {
        ++current->letters;
        if (u_isupper(c)) {
          if (current->has_lower) current->upper_after_lower = true;
          current->has_upper = true;
        } else if (u_islower(c)) {
          current->has_lower = true;
        }
      }
      continue;
    }
    // The apostrophe does not move end; the letter after it does. So don't becomes one token of 5
    // bytes and 4 letters, while dogs' ends before its apostrophe.
    if (current && c >= 0 && is_apostrophe(c) && i < text.size()) {
      std::size_t peek = i;
      const UChar32 next = code_point_at(text, peek);
      if (next >= 0 && u_isalpha(next)) continue;  // the apostrophe stays inside the word
    }
    if (current) out.push_back(*current);
    current.reset();
  }
  if (current) out.push_back(*current);
  return out;
}

// Ranges that merely touch do not overlap: for a range 0-3 and a span 3-5 the test 3 < 3 fails.
bool overlaps(const std::vector<Range>& ranges, std::size_t begin, std::size_t end) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const Range& r) { return begin < r.second && r.first < end; });
}

// Runs of non-space characters that look like addresses: web addresses, e-mail addresses,
// domain and file names, paths. No rule reads inside them.
std::vector<Range> addresses_in(std::string_view text) {
  std::vector<Range> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t')) ++i;
    const std::size_t begin = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '\t') ++i;
    std::string_view run = text.substr(begin, i - begin);
    // Closing punctuation belongs to the sentence, not to the address. A run of nothing else
    // shrinks to empty and matches none of the tests below.
    while (!run.empty() &&
           std::string_view(".,;:!?)]\"'").find(run.back()) != std::string_view::npos) {
      run.remove_suffix(1);
    }
    bool address =
        run.find('@') != std::string_view::npos || run.find("://") != std::string_view::npos ||
        run.find("www.") != std::string_view::npos || run.find('/') != std::string_view::npos ||
        run.find('\\') != std::string_view::npos || run.find('_') != std::string_view::npos;
    // A dot counts with a letter or digit before it and a lower-case letter after it: report.pdf
    // and e.g. match, 3.14 and end.Next do not. The lower-case test keeps a missing space after a
    // full stop from hiding both words.
    for (std::size_t dot = run.find('.'); !address && dot != std::string_view::npos;
         dot = run.find('.', dot + 1)) {
      address = dot > 0 && dot + 1 < run.size() &&
                std::isalnum(static_cast<unsigned char>(run[dot - 1])) &&
                std::isalpha(static_cast<unsigned char>(run[dot + 1])) &&
                std::islower(static_cast<unsigned char>(run[dot + 1]));
    }
    if (address) out.emplace_back(begin, begin + run.size());
  }
  return out;
}

// Unicode case folding rather than ASCII lowering, so accented letters also compare equal in
// either case.
std::string folded(std::string_view word) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())))
      .foldCase()
      .toUTF8String(out);
  return out;
}

// What a page's rules must leave alone: ignored ranges and addresses.
struct Shelter {
  std::vector<Range> ranges;
  bool covers(std::size_t begin, std::size_t end) const { return overlaps(ranges, begin, end); }
};

Shelter shelter_of(const PageText& page) {
  Shelter shelter{addresses_in(page.text)};
  shelter.ranges.insert(shelter.ranges.end(), page.ignored.begin(), page.ignored.end());
  return shelter;
}

// True when the word opens a sentence, a line or a heading: what comes before it since the
// previous word holds an end of sentence or a line break.
bool opens_sentence(std::string_view text, const std::vector<Token>& tokens, std::size_t k) {
  // The first word of a page has no previous word to measure from and counts as an opening. For
  // "Yes. We" the text between is a dot and a space, so We opens a sentence; after a comma it
  // would not.
  if (k == 0) return true;
  const auto between = text.substr(tokens[k - 1].end, tokens[k].begin - tokens[k - 1].end);
  return between.find_first_of(".!?:\n\t") != std::string_view::npos;
}

void spelling(const PageText& page, const std::vector<Token>& tokens, const Shelter& shelter,
              Speller& speller, std::vector<Finding>& out) {
  const std::string_view text = page.text;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& token = tokens[k];
    if (token.has_digit || token.letters < 2 || token.upper_after_lower) continue;
    if (token.has_upper && !token.has_lower) continue;  // words in capitals: names, acronyms
    // A capital inside a sentence marks a name, which no dictionary holds.
    if (token.has_upper && !opens_sentence(text, tokens, k)) continue;
    if (shelter.covers(token.begin, token.end)) continue;
    // A word that gets here has no capital, or has one and opens a sentence. A name at the start
    // of a sentence is therefore still looked up.
    const auto word = text.substr(token.begin, token.end - token.begin);
    if (!speller.knows(word)) out.push_back(finding_at(page, "spelling", token.begin, token.end));
  }
}

// Doubled words that are often meant ("had had", Dutch "die die").
const std::set<std::string>& meant_twice() {
  // Looked up after folding, so entries must be in lower case; "Had had" is then let through as
  // well.
  static const std::set<std::string> words{"had", "that", "die", "dat"};
  return words;
}

void repeated_words(const PageText& page, const std::vector<Token>& tokens, const Shelter& shelter,
                    std::vector<Finding>& out) {
  const std::string_view text = page.text;
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    const Token& first = tokens[k - 1];
    const Token& second = tokens[k];
    // The same number twice, as in a row of figures, is not treated as a slip.
    if (first.has_digit || second.has_digit) continue;
    const auto between = text.substr(first.end, second.begin - first.end);
    // White space alone may stand between the two, so "that, that" is left alone while a word
    // repeated across a line break is found.
    if (between.empty() || between.find_first_not_of(" \t\n\r") != std::string_view::npos) continue;
    const auto a = folded(text.substr(first.begin, first.end - first.begin));
    if (a != folded(text.substr(second.begin, second.end - second.begin))) continue;
    if (meant_twice().contains(a) || shelter.covers(first.begin, second.end)) continue;
    // k moves on by one word, so three equal words in a row give two findings, one per
    // neighbouring pair.
    out.push_back(finding_at(page, "repeated_word", first.begin, second.end));
  }
}

void double_spaces(const PageText& page, const Shelter& shelter, std::vector<Finding>& out) {
  const std::string_view text = page.text;
  auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
  for (std::size_t i = text.find("  "); i != std::string_view::npos; i = text.find("  ", i)) {
    std::size_t gap_end = i;
    while (gap_end < text.size() && text[gap_end] == ' ') ++gap_end;
    // Both neighbours must be non-blank, which leaves out indents, trailing spaces and gaps at
    // either end of the page.
    bool between_words =
        i > 0 && !blank(text[i - 1]) && gap_end < text.size() && !blank(text[gap_end]);
    if (between_words) {
      // After a list bullet or another symbol the gap is layout, not a typing slip.
      std::size_t word = i;
      while (word > 0 && !blank(text[word - 1])) --word;
      const auto before = text.substr(word, i - word);
      between_words = has_letter_or_digit(before);
    }
    // Cells of a Markdown table are often padded with spaces, so the start of the line decides
    // whether the gap is layout. With no line break before i, the line starts at 0.
    const std::size_t line =
        text.rfind('\n', i) == std::string_view::npos ? 0 : text.rfind('\n', i) + 1;
    const bool table_row = page.markdown && text.substr(line).starts_with("|");
    if (between_words && !table_row) {
      // The finding is widened to the words on both sides: in "one  two" the gap is 3-5 and the
      // finding 0-8. The shelter is asked about the gap alone, so an address next to it does not
      // hide it.
      std::size_t begin = i;
      while (begin > 0 && !blank(text[begin - 1])) --begin;
      std::size_t end = gap_end;
      while (end < text.size() && !blank(text[end])) ++end;
      if (!shelter.covers(i, gap_end)) {
        out.push_back(finding_at(page, "double_space", begin, end, true));
      }
    }
    // Going on from the end of the gap makes five spaces one finding instead of several.
    i = gap_end;
  }
}

struct Pattern {
  const char* kind;
  std::regex expression;
};

const std::vector<Pattern>& patterns() {
  using std::regex;
  // Built once, since compiling a regex is costly. Order matters: fixed_patterns works from the
  // top and drops a match that overlaps a reported one, so [TBD] is reported once although the
  // bracket pattern fits it too. That pattern needs at least two characters, so a Markdown task
  // box [x] does not match.
  static const std::vector<Pattern> table{
      {"placeholder", regex(R"(lorem ipsum(?: dolor sit amet)?)", regex::icase)},
      {"placeholder", regex(R"(\[\s*(?:TODO|TBD|TBC|XXX)\b[^\]\n]{0,200}\])", regex::icase)},
      {"placeholder", regex(R"(\{\{[^{}\n]{0,100}\}\})")},
      // "[Client name]": a few words in brackets; not a Markdown link or reference.
      {"placeholder", regex(R"(\[[A-Za-z][A-Za-z ]{1,40}\](?![(\[:]))")},
      {"placeholder", regex(R"(\bX{3,}\b)")},
      {"draft_marker", regex(R"(\b(?:DRAFT|CONCEPT)\b)")},
      {"draft_marker",
       regex(R"(\b(?:do not distribute|not for distribution|niet verspreiden)\b)", regex::icase)},
  };
  return table;
}

// Returns the ranges it reported, which no other rule reads again.
std::vector<Range> fixed_patterns(const PageText& page, const Shelter& shelter,
                                  std::vector<Finding>& out) {
  std::vector<Range> taken;
  for (const auto& pattern : patterns()) {
    const auto& text = page.text;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern.expression);
         it != std::sregex_iterator(); ++it) {
      const auto begin = static_cast<std::size_t>(it->position());
      const auto end = begin + static_cast<std::size_t>(it->length());
      // The look-ahead in the bracket pattern refuses the first half of such a pair; this refuses
      // the second.
      if (begin > 0 && text[begin - 1] == ']') continue;  // [text][reference] in Markdown
      if (overlaps(taken, begin, end) || shelter.covers(begin, end)) continue;
      taken.emplace_back(begin, end);
      out.push_back(finding_at(page, pattern.kind, begin, end));
    }
  }
  return taken;
}

// One use of a quote mark or dash: its style within its role, and where it is.
struct Mark {
  std::string role;
  std::string style;
  std::size_t page = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

std::size_t run_start(std::string_view text, std::size_t at) {
  while (at > 0 && text[at - 1] != ' ' && text[at - 1] != '\n' && text[at - 1] != '\t') --at;
  return at;
}
std::size_t run_end(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != ' ' && text[at] != '\n' && text[at] != '\t') ++at;
  return at;
}

bool digit_before(std::string_view text, std::size_t at) {
  return at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
}

// Appends the marks of one page to those of earlier pages. Pages must come in document order,
// because check_consistency breaks ties by a mark's place in the list. Placeholders are not
// sheltered here, so marks inside them count.
void marks_in(const PageText& page, std::size_t index, std::vector<Mark>& out) {
  const std::string_view text = page.text;
  const Shelter shelter = shelter_of(page);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    const UChar32 c = code_point_at(text, i);
    if (shelter.covers(at, i)) continue;
    auto add = [&](const char* role, const char* style, std::size_t begin, std::size_t end) {
      // Both marks of "quoted" share one passage: one use, reported once.
      const bool seen = !out.empty() && out.back().page == index && out.back().begin == begin &&
                        out.back().end == end && out.back().role == role;
      if (!seen) out.push_back({role, style, index, begin, end});
    };
    const std::size_t word_begin = run_start(text, at);
    const std::size_t word_end = run_end(text, i);
    // A straight mark after a digit may be a measure, as in 6" or 5', and is not counted. Curly
    // marks have no such test.
    if (c == '"' && !digit_before(text, at)) add("double quotes", "straight", word_begin, word_end);
    if (c == 0x201C || c == 0x201D || c == 0x201E)
      add("double quotes", "curly", word_begin, word_end);
    // Apostrophes count as single quotes, so don't typed with both kinds of mark in one document
    // is a mix of styles.
    if (c == '\'' && !digit_before(text, at))
      add("single quotes", "straight", word_begin, word_end);
    if (c == 0x2018 || c == 0x2019) add("single quotes", "curly", word_begin, word_end);
    if (c == '-' || c == 0x2013 || c == 0x2014) {
      const char* style = c == '-' ? "hyphen" : c == 0x2013 ? "en dash" : "em dash";
      const bool spaced = at > 0 && text[at - 1] == ' ' && i < text.size() && text[i] == ' ';
      // Looking one character further back keeps an indented list dash, which follows a line break
      // or another space, from passing as a break in a sentence.
      const bool after_word = at > 1 && text[at - 2] != ' ' && text[at - 2] != '\n';
      if (spaced && after_word) {
        // at - 1 and i + 1 step over the two spaces, so the passage takes in both neighbouring
        // words: "yes - no" has its dash at 4 and gives 0-8.
        add("break", style, run_start(text, at - 1), run_end(text, i + 1));
      } else if (c == 0x2014 && !spaced) {
        add("break", style, word_begin, word_end);
      } else if (c != 0x2014) {
        // A range of numbers such as 10-12: one dash between digits, not a date or a code.
        const auto token = text.substr(word_begin, word_end - word_begin);
        // The whole run must fit. 10-12 matches; 2024-01-15 has a second dash and well-known has
        // no digits, so neither gives a mark.
        static const std::regex range(R"(^\(?\d{1,4}(?:-|\xE2\x80\x93)\d{1,4}[),.;:]?$)");
        if (std::regex_match(token.begin(), token.end(), range)) {
          add("number range", style, word_begin, word_end);
        }
      }
    }
  }
}

}  // namespace

std::vector<Finding> check_page(const PageText& page, Speller* speller) {
  std::vector<Finding> out;
  const auto tokens = tokens_of(page.text);
  Shelter shelter = shelter_of(page);
  const auto placeholders = fixed_patterns(page, shelter, out);
  // This runs before the placeholder ranges join the shelter, so a gap inside a placeholder is
  // still reported. spelling and repeated_words come after and skip those ranges.
  double_spaces(page, shelter, out);
  shelter.ranges.insert(shelter.ranges.end(), placeholders.begin(), placeholders.end());
  if (speller) spelling(page, tokens, shelter, *speller, out);
  repeated_words(page, tokens, shelter, out);
  return out;
}

std::vector<Finding> check_consistency(const std::vector<PageText>& pages) {
  std::vector<Mark> marks;
  for (std::size_t index = 0; index < pages.size(); ++index) marks_in(pages[index], index, marks);

  // Per role: how often each style is used, and which came first.
  std::map<std::string, std::map<std::string, std::pair<int, std::size_t>>> uses;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    // A new style starts at a count of 0. Its first use records k, which grows in document order;
    // later uses leave that value alone.
    auto& use = uses[marks[k].role][marks[k].style];
    if (use.first++ == 0) use.second = k;
  }
  std::map<std::string, std::string> usual;  // the style kept per role, when styles are mixed
  for (const auto& [role, styles] : uses) {
    // A single style has nothing to disagree with. Its role stays out of usual, and its marks are
    // passed over below.
    if (styles.size() < 2) continue;
    // A style ranks lower when it is used less, or equally often but first seen later. With 3
    // straight and 3 curly marks and a straight one first, straight is kept and the 3 curly ones
    // are reported.
    const auto best = std::max_element(styles.begin(), styles.end(), [](auto& a, auto& b) {
      return a.second.first < b.second.first ||
             (a.second.first == b.second.first && a.second.second > b.second.second);
    });
    usual[role] = best->first;
  }
  std::vector<Finding> out;
  // With three styles in a role, both losing ones are reported: 4 hyphens, 2 en dashes and 1 em
  // dash give three findings.
  for (const auto& mark : marks) {
    const auto kept = usual.find(mark.role);
    if (kept == usual.end() || kept->second == mark.style) continue;
    const char* kind = mark.role == "double quotes" || mark.role == "single quotes"
                           ? "quote_consistency"
                           : "dash_consistency";
    out.push_back(finding_at(pages[mark.page], kind, mark.begin, mark.end));
  }
  return out;
}

std::string choose_language(const std::vector<PageText>& pages, Spellers& spellers,
                            const std::string& fallback) {
  constexpr int kSample = 300;
  Speller* english = spellers.of("en");
  Speller* dutch = spellers.of("nl");
  // With dictionaries for one language there is nothing to compare, and that language is returned
  // whatever the text holds.
  if (!english || !dutch) return english ? "en" : dutch ? "nl" : fallback;
  int unknown_english = 0;
  int unknown_dutch = 0;
  int sampled = 0;
  for (const auto& page : pages) {
    for (const auto& token : tokens_of(page.text)) {
      // The sample comes from the start of the document and is shared by its pages. Once it is
      // full, later pages stop at their first token.
      if (sampled >= kSample) break;
      if (token.has_digit || token.letters < 3 || !token.has_lower) continue;
      const auto word = std::string_view(page.text).substr(token.begin, token.end - token.begin);
      ++sampled;
      unknown_english += english->knows(word) ? 0 : 1;
      unknown_dutch += dutch->knows(word) ? 0 : 1;
    }
  }
  // The winner must leave fewer than 80% as many words unknown as the other. With 30 unknown in
  // English, Dutch wins at 23 (230 < 240) but not at 24 (240 < 240). Equal counts, such as 0 and 0
  // for an empty document, give the fallback.
  if (unknown_dutch * 10 < unknown_english * 8) return "nl";
  if (unknown_english * 10 < unknown_dutch * 8) return "en";
  return fallback;
}

}  // namespace vellumdesk::preflight
