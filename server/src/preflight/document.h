#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellumdesk::preflight {

// A box on a page, in percent of the page from its left and top edges.
struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Where one word of a page's text sits: its bytes [begin, end) in PageText::text.
struct WordBox {
  std::size_t begin = 0;
  std::size_t end = 0;
  Box box;
};

// A run of a document's text that the rules read at once: a PDF page, or a block of
// paragraphs of a document without pages.
struct PageText {
  std::optional<int> number;    // counted from 1; nullopt when the document has no pages
  std::size_t base_offset = 0;  // where the text starts in a document without pages
  std::string text;
  std::vector<WordBox> words;  // empty when the document has no layout
  // Byte ranges no rule reads (code in Markdown), ascending and not overlapping.
  std::vector<std::pair<std::size_t, std::size_t>> ignored;
  bool markdown = false;
};

// Why a check did not read the whole document.
enum class Cut { none, deadline, pages, text_length, unreadable };
const char* cut_name(Cut cut);  // "deadline", "pages", "textLength", "unreadable"; null for none

struct Rect {
  int page = 0;
  Box box;
};

// One problem found in a document.
struct Finding {
  std::string kind;
  std::string quote;
  std::optional<int> page;
  std::optional<std::int64_t> offset;
  std::vector<Rect> rects;
};

// What the extractor read from a file.
struct Document {
  std::vector<PageText> pages;
  // Comments and tracked changes left in the file, already as findings.
  std::vector<Finding> annotations;
  Cut cut = Cut::none;
};

// How much of a document a check reads.
struct ReadLimits {
  int max_pages = 500;
  std::size_t max_text_bytes = 8 * 1024 * 1024;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  const std::atomic<bool>* stop = nullptr;  // set when the whole server stops

  bool expired() const {
    return std::chrono::steady_clock::now() >= deadline || (stop && stop->load());
  }
};

// A file that is damaged or not of the type it claims.
struct UnreadableFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vellumdesk::preflight
