/*
 * Runs the preflight rules over one file and gathers the findings in a report. The MIME type picks
 * the reader, the text of all pages picks the language, and each page is then checked alone before
 * the consistency rule sees the pages together. The reader's own annotations join last, and
 * everything is sorted and capped. Reader and page loop share the same limits, so either can set
 * the report's cut.
 */
#include "preflight/checker.h"

#include <algorithm>

#include "preflight/pdf_text.h"
#include "preflight/plain_text.h"
#include "preflight/rules.h"
#include "preflight/word_text.h"

namespace vellumdesk::preflight {
namespace {

Document read_document(const std::filesystem::path& file, std::string_view mime_type,
                       const ReadLimits& limits) {
  // "text/plain; charset=utf-8" is compared as "text/plain"; without a semicolon find gives npos
  // and the whole string stays.
  const auto type = mime_type.substr(0, mime_type.find(';'));
  if (type == "application/pdf") return read_pdf(file, limits);
  if (type == "application/vnd.openxmlformats-officedocument.wordprocessingml.document") {
    return read_word(file, limits);
  }
  if (type == "text/plain" || type == "text/markdown") {
    return read_plain_text(file, type == "text/markdown", limits);
  }
  throw UnreadableFile("not a checkable type");
}

bool before(const Finding& a, const Finding& b) {
  // An absent value sorts last at both levels: page 2 offset 40, then page 2 without offset, then
  // a finding without page.
  if (a.page.has_value() != b.page.has_value()) return a.page.has_value();
  if (a.page != b.page) return a.page < b.page;
  if (a.offset.has_value() != b.offset.has_value()) return a.offset.has_value();
  return a.offset < b.offset;
}

}  // namespace

const char* cut_name(Cut cut) {
  switch (cut) {
    case Cut::deadline:
      return "deadline";
    case Cut::pages:
      return "pages";
    case Cut::text_length:
      return "textLength";
    case Cut::unreadable:
      return "unreadable";
    case Cut::none:
      break;
  }
  return nullptr;
}

CheckReport check_file(const std::filesystem::path& file, const std::string& mime_type,
                       Spellers& spellers, const ReadLimits& limits,
                       const std::string& fallback_language) {
  Document document = read_document(file, mime_type, limits);
  CheckReport report;
  report.cut = document.cut;
  report.language = choose_language(document.pages, spellers, fallback_language);
  Speller* speller = spellers.of(report.language);

  // Holds only the pages the loop got through, so after a deadline the consistency check covers
  // just the part that was read.
  std::vector<PageText> read;
  for (auto& page : document.pages) {
    if (limits.expired()) {
      report.cut = Cut::deadline;
      break;
    }
    auto found = check_page(page, speller);
    report.findings.insert(report.findings.end(), found.begin(), found.end());
    read.push_back(std::move(page));
  }
  auto mixed = check_consistency(read);
  report.findings.insert(report.findings.end(), mixed.begin(), mixed.end());
  report.findings.insert(report.findings.end(), document.annotations.begin(),
                         document.annotations.end());
  // Sorting must come before the cap, so that the findings dropped are the last in reading order.
  // Being stable, it keeps equal positions in the order they were added.
  std::stable_sort(report.findings.begin(), report.findings.end(), before);
  if (report.findings.size() > kMaxFindings) {
    report.findings.resize(kMaxFindings);
    // An earlier reason for the cut is kept, as it says more about where reading stopped.
    if (report.cut == Cut::none) report.cut = Cut::text_length;
  }
  return report;
}

}  // namespace vellumdesk::preflight
