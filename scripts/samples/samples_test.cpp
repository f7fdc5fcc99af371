// The sample PDFs say what the document checks and the viewers' tests rely on: read back with
// poppler's pdftotext, as an independent reader.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace {

const std::string samples_dir = VELLUMDESK_SAMPLES_DIR;

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run: " << command;
    return output;
  }
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

// Text of pages FIRST..LAST (0 for all), lines joined, so a phrase broken across lines is found.
std::string pdf_text(const std::string& file, int first = 0, int last = 0) {
  std::string command = "pdftotext";
  if (first > 0) command += " -f " + std::to_string(first) + " -l " + std::to_string(last);
  std::string text = run(command + " '" + samples_dir + "/" + file + "' -");
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

struct Passage {
  int first_page;  // 0: anywhere in the document
  int last_page;
  std::string text;
};

TEST(BrandGuidelines, HasTwelvePages) {
  EXPECT_NE(run("pdfinfo '" + samples_dir + "/brand-guidelines.pdf'").find("Pages:           12\n"),
            std::string::npos);
}

TEST(BrandGuidelines, HoldsTheSeededFaultsAndTheHeadingsOfPagesThreeAndSeven) {
  const Passage passages[] = {
      {0, 0, "recieve"},
      {0, 0, "seperate"},
      {0, 0, "definately"},
      {0, 0, "accomodate"},
      {0, 0, "with the the same clear space"},
      {0, 0, "[Client name]"},
      {0, 0, "[TODO: confirm the grid"},
      {3, 3, "The Palette"},
      {7, 7, "Photography Style"},
  };
  const std::string whole = pdf_text("brand-guidelines.pdf");
  for (const auto& passage : passages) {
    const std::string text = passage.first_page == 0
                                 ? whole
                                 : pdf_text("brand-guidelines.pdf", passage.first_page, passage.last_page);
    EXPECT_NE(text.find(passage.text), std::string::npos)
        << "\"" << passage.text << "\" not on page " << passage.first_page;
  }
  // Each heading belongs to its own page only, so tests that navigate by heading land there.
  EXPECT_EQ(pdf_text("brand-guidelines.pdf", 1, 2).find("The Palette"), std::string::npos);
  EXPECT_EQ(pdf_text("brand-guidelines.pdf", 6, 6).find("Photography Style"), std::string::npos);
}

// The double space is a gap two spaces wide between "big" and "words" (PDF text has no space
// characters to count); a single gap on the same line is the measure.
TEST(BrandGuidelines, DoubleSpaceIsTwiceTheNormalGap) {
  const std::string layout = run("pdftotext -bbox -f 9 -l 9 '" + samples_dir + "/brand-guidelines.pdf' -");
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">(no|big|words\.)</word>)re");
  std::map<std::string, std::pair<double, double>> box;
  for (std::sregex_iterator it(layout.begin(), layout.end(), word), end; it != end; ++it) {
    box[(*it)[3]] = {std::stod((*it)[1]), std::stod((*it)[2])};
  }
  ASSERT_EQ(box.size(), 3u) << layout;
  const double single = box["big"].first - box["no"].second;
  const double twofold = box["words."].first - box["big"].second;
  EXPECT_NEAR(twofold / single, 2.0, 0.2);
}

TEST(ScanPdf, HasOnePageAndNoText) {
  EXPECT_NE(run("pdfinfo '" + samples_dir + "/scan.pdf'").find("Pages:           1\n"), std::string::npos);
  const std::string text = pdf_text("scan.pdf");
  EXPECT_EQ(text.find_first_not_of(" \f\t"), std::string::npos) << text;
}

// known-words.json gives each word's box in percent of the page; poppler must find the word
// there. Heights differ by reader (ascender conventions), so the vertical tolerance is wider.
TEST(KnownWords, BoxesMatchWhereAReaderFindsTheWords) {
  std::ifstream file(samples_dir + "/known-words.json");
  const auto expected = nlohmann::json::parse(file);
  const double width_pt = expected["page"]["widthPt"], height_pt = expected["page"]["heightPt"];

  const std::string layout = run("pdftotext -bbox '" + samples_dir + "/known-words.pdf' -");
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]+)</word>)re");
  std::map<std::string, std::array<double, 4>> found;
  for (std::sregex_iterator it(layout.begin(), layout.end(), word), end; it != end; ++it) {
    const double x0 = std::stod((*it)[1]), y0 = std::stod((*it)[2]);
    const double x1 = std::stod((*it)[3]), y1 = std::stod((*it)[4]);
    found[(*it)[5]] = {100 * x0 / width_pt, 100 * y0 / height_pt, 100 * (x1 - x0) / width_pt,
                       100 * (y1 - y0) / height_pt};
  }
  ASSERT_EQ(found.size(), expected["words"].size()) << layout;
  for (const auto& w : expected["words"]) {
    const std::string text = w["text"];
    ASSERT_TRUE(found.contains(text)) << text;
    const auto& [x, y, width, height] = found[text];
    EXPECT_NEAR(w["x"].get<double>(), x, 0.1) << text;
    EXPECT_NEAR(w["width"].get<double>(), width, 0.1) << text;
    EXPECT_NEAR(w["y"].get<double>(), y, 0.4) << text;
    EXPECT_NEAR(w["height"].get<double>(), height, 0.4) << text;
  }
}

}  // namespace
