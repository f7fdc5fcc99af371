/*
 * Runs the document checker on sample files and compares its reports with known answers: which
 * findings appear, on which page and where on it, and why a check was cut short. Most tests go
 * through check, which joins a sample name to the samples directory and hands it to check_file
 * with one shared set of spellers; find then picks a finding out of the report. The box test calls
 * read_pdf and finding_at directly, so it measures geometry without running the rules. The
 * eligibility test needs no file, only a type and a size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "preflight/checker.h"
#include "preflight/eligibility.h"
#include "preflight/passage.h"
#include "preflight/pdf_text.h"

namespace vellumdesk::preflight {
namespace {

const std::filesystem::path kSamples = VELLUMDESK_SAMPLES_DIR;
constexpr const char* kPdf = "application/pdf";
constexpr const char* kWord =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

// The static local is built on the first call and then reused, so the checks in this program share
// one instance.
Spellers& spellers() {
  static Spellers loaded;
  return loaded;
}

// The type is passed on as given, not derived from the sample's name, which lets a test declare a
// type that does not fit the bytes.
CheckReport check(const std::string& sample, const std::string& mime_type,
                  const ReadLimits& limits = {}) {
  return check_file(kSamples / sample, mime_type, spellers(), limits);
}

// Matches kind and quote exactly and returns the first hit, or null. The pointer points into the
// report's own list, so the report must outlive it.
const Finding* find(const CheckReport& report, const std::string& kind, const std::string& quote) {
  for (const auto& finding : report.findings) {
    if (finding.kind == kind && finding.quote == quote) return &finding;
  }
  return nullptr;
}

TEST(PreflightDocuments, EveryPlantedFaultOfTheBrandGuidelinesIsFoundOnItsPage) {
  const auto report = check("brand-guidelines.pdf", kPdf);
  // A check that stopped early could miss the faults on later pages, so the report has to be
  // complete before the list below means anything.
  EXPECT_EQ(report.cut, Cut::none);
  EXPECT_EQ(report.language, "en");
  const struct {
    const char* kind;
    const char* quote;
    int page;
  } planted[] = {
      {"placeholder", "[Client name]", 2},
      {"spelling", "seperate", 3},
      {"spelling", "recieve", 4},
      {"repeated_word", "the the", 6},
      {"spelling", "definately", 8},
      {"double_space", "big  words.", 9},
      {"placeholder", "[TODO: confirm the grid for social formats with the web team]", 10},
      {"spelling", "accomodate", 11},
  };
  for (const auto& fault : planted) {
    const Finding* finding = find(report, fault.kind, fault.quote);
    // A fatal assertion, because the pointer is dereferenced on the next line.
    ASSERT_NE(finding, nullptr) << fault.kind << " " << fault.quote;
    EXPECT_EQ(finding->page, fault.page) << fault.quote;
    ASSERT_FALSE(finding->rects.empty()) << fault.quote;
    for (const auto& rect : finding->rects) {
      EXPECT_EQ(rect.page, fault.page);
      // Boxes are in percent of the page, so the far edges may not pass 100: x 95 with width 6
      // would end at 101 and fail.
      EXPECT_GT(rect.box.width, 0.5) << fault.quote;
      EXPECT_GT(rect.box.height, 0.5) << fault.quote;
      EXPECT_LE(rect.box.x + rect.box.width, 100.0);
      EXPECT_LE(rect.box.y + rect.box.height, 100.0);
    }
  }
  // Gathers the unplanned findings into one string, so a failure prints them all at once. A
  // finding counts as planted by kind and quote; its page plays no part here.
  std::string others;
  for (const auto& finding : report.findings) {
    const bool is_planted = std::any_of(std::begin(planted), std::end(planted), [&](auto& f) {
      return finding.kind == f.kind && finding.quote == f.quote;
    });
    if (!is_planted) others += finding.kind + ":" + finding.quote + "\n";
  }
  EXPECT_EQ(others, "") << "findings the document does not deserve";
}

TEST(PreflightDocuments, FindingBoxesCoverTheirWordsOnThePage) {
  std::ifstream in(kSamples / "known-words.json");
  const auto expected = nlohmann::json::parse(in);
  const auto document = read_pdf(kSamples / "known-words.pdf", {});
  ASSERT_EQ(document.pages.size(), 1u);
  const PageText& page = document.pages[0];
  for (const auto& word : expected["words"]) {
    const std::string text = word["text"];
    // Takes the first occurrence in the page text, so the box listed for a word has to be that of
    // its first occurrence.
    const auto at = page.text.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    // The range is half open and in bytes: a five-letter ASCII word found at 10 runs from 10 to
    // 15.
    const auto finding = finding_at(page, "spelling", at, at + text.size());
    ASSERT_EQ(finding.rects.size(), 1u) << text;
    const Box& box = finding.rects[0].box;
    constexpr double kTolerance = 0.6;  // percent of the page
    EXPECT_NEAR(box.x, word["x"].get<double>(), kTolerance) << text;
    EXPECT_NEAR(box.y, word["y"].get<double>(), kTolerance) << text;
    EXPECT_NEAR(box.width, word["width"].get<double>(), kTolerance) << text;
    EXPECT_NEAR(box.height, word["height"].get<double>(), kTolerance) << text;
  }
}

TEST(PreflightDocuments, WordCommentsAndTrackedChangesAreLeftoverAnnotations) {
  const auto report = check("proposal.docx", kWord);
  std::vector<std::string> annotations;
  for (const auto& finding : report.findings) {
    // Findings in a Word document carry no page number.
    EXPECT_EQ(finding.page, std::nullopt);
    if (finding.kind == "annotation") annotations.push_back(finding.quote);
  }
  // In the order of the text: the comment's range starts before the change inside it.
  EXPECT_EQ(annotations, (std::vector<std::string>{
                             "Can we still promise this date if the content arrives late? Please "
                             "check with the developers.",
                             "within four weeks", "within six weeks"}));
  EXPECT_TRUE(check("proposal-clean.docx", kWord).findings.empty());
}

TEST(PreflightDocuments, UnreadableAndDamagedFilesSayWhy) {
  // Failure has two forms that a caller must handle apart: a scan gives a normal report marked
  // unreadable and without findings, while bytes that do not fit the declared type throw.
  const auto scan = check("scan.pdf", kPdf);
  EXPECT_EQ(scan.cut, Cut::unreadable);
  EXPECT_TRUE(scan.findings.empty());
  // Bytes of another kind than their type says.
  EXPECT_THROW(check("meeting-notes.txt", kPdf), UnreadableFile);
  EXPECT_THROW(check("meeting-notes.txt", kWord), UnreadableFile);
  EXPECT_THROW(check("brand-guidelines.pdf", kWord), UnreadableFile);
}

TEST(PreflightDocuments, LimitsStopTheCheckAndSayWhich) {
  ReadLimits pages;
  // Faults are planted on pages 2 and 3, so a limit of three pages still leaves something to find,
  // while the one on page 4 must be missing.
  pages.max_pages = 3;
  const auto first_pages = check("brand-guidelines.pdf", kPdf, pages);
  EXPECT_EQ(first_pages.cut, Cut::pages);
  ASSERT_FALSE(first_pages.findings.empty());
  for (const auto& finding : first_pages.findings) EXPECT_LE(finding.page.value_or(0), 3);

  ReadLimits late;
  // The deadline has already passed when the check begins, so the result does not depend on the
  // speed of the machine.
  late.deadline = std::chrono::steady_clock::now();
  EXPECT_EQ(check("brand-guidelines.pdf", kPdf, late).cut, Cut::deadline);

  ReadLimits short_text;
  short_text.max_text_bytes = 40;
  EXPECT_EQ(check("meeting-notes.txt", "text/plain", short_text).cut, Cut::text_length);
  // The same file with the default limits is read to its end, which shows that the 40 bytes caused
  // the cut above.
  EXPECT_EQ(check("meeting-notes.txt", "text/plain").cut, Cut::none);
}

TEST(PreflightDocuments, EligibilityTestsTheTypeFirstThenItsSizeLimit) {
  // The rows sit on both sides of each limit. A PDF one byte over the Word limit is still
  // checkable, as the limit depends on the type, and an oversized CSV is reported as unsupported,
  // not as too large, because the type decides first.
  const struct {
    const char* mime_type;
    std::int64_t size;
    Verdict verdict;
  } cases[] = {
      {kWord, kMaxWordBytes, Verdict::checkable},
      {kWord, kMaxWordBytes + 1, Verdict::too_large},
      {kPdf, kMaxWordBytes + 1, Verdict::checkable},
      {kPdf, kMaxOtherBytes + 1, Verdict::too_large},
      {"text/markdown", 0, Verdict::checkable},
      {"text/plain; charset=utf-8", 10, Verdict::checkable},
      {"text/csv", 10, Verdict::unsupported_type},
      {"text/csv", kMaxOtherBytes * 2, Verdict::unsupported_type},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eligibility(c.mime_type, c.size).verdict, c.verdict) << c.mime_type << " " << c.size;
  }
  EXPECT_EQ(eligibility(kWord, kMaxWordBytes + 1).limit_bytes, kMaxWordBytes);
}

}  // namespace
}  // namespace vellumdesk::preflight
