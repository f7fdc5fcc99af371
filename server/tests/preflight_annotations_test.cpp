/*
 * Builds small PDFs in memory, writes them to a temporary directory and checks which review marks
 * are read back, with their page, note and box. The PDF builder takes object bodies in order and
 * works out the offsets, so a test document can be changed without counting bytes. The marks are
 * read directly in the first tests and through the whole file check in the last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "preflight/checker.h"
#include "preflight/pdf_annotations.h"

namespace vellumdesk::preflight {
namespace {

// A PDF written object by object with a correct cross-reference table.
std::string pdf_of(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.7\n";
  // The cross-reference table needs the byte position of each object. The header line is 9 bytes
  // long, so the first object is listed as 0000000009.
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    // Objects are numbered from 1 by their place in the list, so inserting one shifts each later
    // number and the "n 0 R" references must follow. The catalog has to stay first, because the
    // trailer names object 1 as the root.
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (auto offset : offsets) {
    std::string number = std::to_string(offset);
    // Offsets are padded to ten digits because table entries have a fixed width of 20 bytes, line
    // end included.
    out += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// Two 200 x 100 pages: the first with a line of text, a note, a highlight, a link and a pop-up;
// the second shown turned a quarter clockwise, with a box drawn over its left quarter.
std::string reviewed_pdf() {
  const std::string text = "BT /F1 12 Tf 20 50 Td (Hello world) Tj ET";
  return pdf_of({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 100] >>",
      "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Annots [7 0 R 8 0 R 9 0 R 10 0 R]"
      " /Resources << /Font << /F1 6 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /Rotate 90 /Annots [11 0 R] >>",
      "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Annot /Subtype /Text /Rect [20 60 40 80] /Contents (Check this figure) >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (https://a.test) >> >>",
      "<< /Type /Annot /Subtype /Highlight /Rect [20 45 100 65] /QuadPoints [20 65 100 65 20 45 "
      "100 45] >>",
      "<< /Type /Annot /Subtype /Popup /Rect [120 40 190 90] /Parent 7 0 R >>",
      "<< /Type /Annot /Subtype /Square /Rect [0 0 50 100] /Contents <FEFF00430061006600E9> >>",
  });
}

// Each test writes into a directory that carries its own name, so tests that use the same file
// name do not meet; the directory is removed afterwards.
class PdfAnnotations : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("annotations-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

 private:
  std::filesystem::path dir_;
};

TEST_F(PdfAnnotations, ReviewMarksAreFoundWithTheirNotesAndBoxesOnTheShownPage) {
  const auto found = read_pdf_annotations(write("reviewed.pdf", reviewed_pdf()), 500);

  struct Expected {
    int page;
    const char* quote;
    Box box;
  };
  // Boxes are percentages of the shown page, measured from its top left, while PDF measures from
  // the bottom. The note's Rect [20 60 40 80] on a 200 x 100 page gives x 20/200 = 10, y
  // (100-80)/100 = 20, width 10 and height 20. The turned page is shown 100 wide and 200 high, so
  // the 50-wide box becomes 50/200 = 25 high.
  const std::vector<Expected> expected = {
      {1, "Check this figure", {10, 20, 10, 20}},
      {1, "", {10, 35, 40, 20}},
      {2, "Café", {0, 0, 100, 25}},  // turned: the box's left quarter is the shown top quarter
  };
  // Three marks out of five annotations: the link and the pop-up are left out. A wrong count stops
  // the test here, before the loop indexes past the end.
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].kind, "annotation");
    EXPECT_EQ(found[i].page, expected[i].page);
    EXPECT_EQ(found[i].quote, expected[i].quote);
    ASSERT_EQ(found[i].rects.size(), 1u);
    EXPECT_EQ(found[i].rects[0].page, expected[i].page);
    const Box& box = found[i].rects[0].box;
    EXPECT_NEAR(box.x, expected[i].box.x, 0.01);
    EXPECT_NEAR(box.y, expected[i].box.y, 0.01);
    EXPECT_NEAR(box.width, expected[i].box.width, 0.01);
    EXPECT_NEAR(box.height, expected[i].box.height, 0.01);
  }
}

TEST_F(PdfAnnotations, OnlyThePagesTheCheckReadsAreSearched) {
  const auto found = read_pdf_annotations(write("reviewed.pdf", reviewed_pdf()), 1);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].page, 1);
}

TEST_F(PdfAnnotations, ADamagedFileAnswersNoMarks) {
  EXPECT_TRUE(
      read_pdf_annotations(write("damaged.pdf", "%PDF-1.7\nnot a pdf at all"), 500).empty());
  // The directory missing-dir is not created, so nothing is written and the reader is given a path
  // without a file.
  EXPECT_TRUE(read_pdf_annotations(write("missing-dir/none.pdf", ""), 500).empty());
}

TEST_F(PdfAnnotations, TheCheckReportsMarksBesideTheTextFindings) {
  Spellers spellers;
  const auto report =
      check_file(write("reviewed.pdf", reviewed_pdf()), "application/pdf", spellers, {});
  EXPECT_EQ(report.cut, Cut::none);
  int marks = 0;
  // A true comparison adds 1, so spelling or other text findings in the same report do not disturb
  // the count.
  for (const auto& finding : report.findings) marks += finding.kind == "annotation";
  EXPECT_EQ(marks, 3);
}

}  // namespace
}  // namespace vellumdesk::preflight
