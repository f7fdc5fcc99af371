/*
 * Rebuilds running text from the positioned words of a PDF, with a box for each word. For every
 * page, lines_of groups poppler's words into lines, median_gap measures a line's usual spacing,
 * and separator turns each gap into white space that the rules can read. read_page records the
 * byte range of each word as it appends it, so a finding in the text can be traced back to its
 * place on the page. read_pdf drives this within the limits and adds the review marks at the end.
 */
#include "preflight/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "preflight/pdf_annotations.h"

namespace vellumdesk::preflight {
namespace {

// Word gaps in proportion to the font size. A normal space is about a quarter of it; a gap of
// more than a font size parts columns (a running head's left and right parts), not words.
constexpr double kSpaceGap = 0.1;
constexpr double kDoubleSpaceGap = 0.42;
constexpr double kColumnGap = 1.2;
// Justified lines widen every gap alike; a double space stands out against the line's others.
constexpr double kStandsOut = 1.7;

// Words can hang over the crop box, which would give values below 0 or above 100.
double clamp_percent(double value) { return std::clamp(value, 0.0, 100.0); }

bool has_letter_or_digit(const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // ICU's test accepts letters and digits of any script; ill-formed bytes give a negative c and
    // are skipped.
    if (c >= 0 && u_isalnum(c)) return true;
  }
  return false;
}

// Typesetters widen the space after a sentence on purpose.
bool ends_sentence(const std::string& word) {
  return !word.empty() && std::string_view(".!?:").find(word.back()) != std::string_view::npos;
}

// One word as poppler delivers it, with its box in page units, not percent.
struct Word {
  std::string text;
  poppler::rectf box;
  double size = 0;
  bool space_after = false;
};

std::vector<std::vector<Word>> lines_of(const poppler::page& page) {
  std::vector<std::vector<Word>> lines;
  for (const auto& box : page.text_list(poppler::page::text_list_include_font)) {
    const auto bytes = box.text().to_utf8();
    Word word{std::string(bytes.begin(), bytes.end()), box.bbox(), box.get_font_size(),
              box.has_space_after()};
    if (word.text.empty()) continue;
    // The gap limits are multiples of the size, so a missing one would turn every gap into a
    // column break; the box height stands in for it.
    if (word.size <= 0) word.size = std::max(1.0, word.box.height());
    if (!lines.empty()) {
      const auto& before = lines.back().back().box;
      // Each word is compared with the one before it, not with the line's first. A word that
      // starts clearly left of the previous one's right edge opens a new line, even at the same
      // height.
      const bool same_line = std::abs(word.box.top() - before.top()) < 0.5 * before.height() &&
                             word.box.left() >= before.right() - 0.5;
      if (same_line) {
        lines.back().push_back(std::move(word));
        continue;
      }
    }
    lines.push_back({std::move(word)});
  }
  return lines;
}

// Overlapping or touching words are left out, so that kerned fragments do not pull the usual gap
// towards zero. A line without gaps answers 0.
double median_gap(const std::vector<Word>& line) {
  std::vector<double> gaps;
  for (std::size_t k = 1; k < line.size(); ++k) {
    const double gap = line[k].box.left() - line[k - 1].box.right();
    if (gap > 0) gaps.push_back(gap);
  }
  if (gaps.empty()) return 0;
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
  // With an even count this is the upper of the two middle values: gaps 2, 3, 4 and 9 give 4. A
  // line with a single gap gets that gap, which therefore cannot stand out against itself.
  return gaps[gaps.size() / 2];
}

// What stands between two words of a line: nothing, a space, two spaces or a column break.
const char* separator(const Word& before, const Word& word, double usual_gap) {
  const double gap = word.box.left() - before.box.right();
  const double size = before.size;
  // At font size 10, a gap from 12 is a column break, one from 4.2 may be a double space and one
  // from 1 is a space. With a usual gap of 3, a gap of 4.5 stays single because it is below 5.1.
  // The widest case is tested first, since it would pass the later tests too.
  if (gap >= kColumnGap * size) return "\t";
  if (gap >= kDoubleSpaceGap * size && gap >= kStandsOut * usual_gap &&
      !ends_sentence(before.text) && has_letter_or_digit(before.text)) {
    return "  ";
  }
  if (before.space_after || gap >= kSpaceGap * size) return " ";
  return "";
}

PageText read_page(const poppler::page& page, int number) {
  PageText out;
  out.number = number;
  const poppler::rectf area = page.page_rect(poppler::crop_box);
  // An empty crop box would divide by zero below.
  const double width = area.width() > 0 ? area.width() : 1;
  const double height = area.height() > 0 ? area.height() : 1;

  for (const auto& line : lines_of(page)) {
    if (!out.text.empty()) out.text += '\n';
    const double usual_gap = median_gap(line);
    for (std::size_t k = 0; k < line.size(); ++k) {
      const Word& word = line[k];
      if (k > 0) out.text += separator(line[k - 1], word, usual_gap);
      WordBox placed;
      // Taken after the separator is appended, so the range covers the word alone and white space
      // belongs to no box.
      placed.begin = out.text.size();
      out.text += word.text;
      placed.end = out.text.size();
      placed.box = {clamp_percent(100 * (word.box.left() - area.left()) / width),
                    clamp_percent(100 * (word.box.top() - area.top()) / height),
                    clamp_percent(100 * word.box.width() / width),
                    clamp_percent(100 * word.box.height() / height)};
      out.words.push_back(placed);
    }
  }
  return out;
}

}  // namespace

Document read_pdf(const std::filesystem::path& file, const ReadLimits& limits) {
  // Damaged files are answered as such; poppler's own messages would only fill the log.
  static const bool quiet = [] {
    // As part of a static's initialiser this runs once per process, even when several checks start
    // together.
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    return true;
  }();
  (void)quiet;
  std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(file.string()));
  if (!pdf) throw UnreadableFile("not a readable PDF");
  Document out;
  // Without the password there is no text to read, so this is reported as a cut and not thrown as
  // damage.
  if (pdf->is_locked()) {
    out.cut = Cut::unreadable;
    return out;
  }
  const int pages = pdf->pages();
  std::size_t text_bytes = 0;
  bool any_text = false;
  for (int index = 0; index < pages; ++index) {
    if (index >= limits.max_pages) {
      out.cut = Cut::pages;
      break;
    }
    if (limits.expired()) {
      out.cut = Cut::deadline;
      break;
    }
    std::unique_ptr<poppler::page> page(pdf->create_page(index));
    // Page numbers come from the index, so a page that cannot be opened does not shift those after
    // it.
    if (!page) continue;
    PageText text = read_page(*page, index + 1);
    any_text = any_text || has_letter_or_digit(text.text);
    text_bytes += text.text.size();
    out.pages.push_back(std::move(text));
    // Tested after the page is added, so the text may exceed the limit by part of one page. If
    // that was the last page, nothing was left unread and no cut is set.
    if (text_bytes > limits.max_text_bytes) {
      if (index + 1 < pages) out.cut = Cut::text_length;
      break;
    }
  }
  // Pages without a single letter or digit, such as scans, leave nothing to check. After a
  // deadline the missing text proves nothing, as later pages may have some, so that reason stays.
  if (!any_text && out.cut != Cut::deadline) {
    out.pages.clear();
    out.cut = Cut::unreadable;
  }
  out.annotations = read_pdf_annotations(file, limits.max_pages);
  return out;
}

}  // namespace vellumdesk::preflight
