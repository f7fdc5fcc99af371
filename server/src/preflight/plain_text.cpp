/*
 * Turns plain text or Markdown into blocks the rules can read, each with its byte offset in the
 * whole text. read_plain_text loads the file up to the limit and passes it to text_blocks, which
 * cuts it at line breaks and asks markdown_code for the code ranges of each block. The fence state
 * travels from block to block, so blocks must be handled in order.
 */
#include "preflight/plain_text.h"

#include <fstream>

namespace vellumdesk::preflight {
namespace {

constexpr std::size_t kBlockBytes = 32 * 1024;

bool is_fence(std::string_view line) {
  const auto start = line.find_first_not_of(' ');
  if (start == std::string_view::npos || start > 3) return false;
  line.remove_prefix(start);
  return line.starts_with("```") || line.starts_with("~~~");
}

// Code in a block of Markdown: fenced blocks (a fence left open runs to the block's end, which
// only ever hides text) and inline code spans.
std::vector<std::pair<std::size_t, std::size_t>> markdown_code(std::string_view text,
                                                               bool& in_fence) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    auto line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    const auto line = text.substr(line_start, line_end - line_start);
    if (is_fence(line)) {
      // The fence line itself is ignored too. The flag belongs to the caller, so a fence still
      // open at the end of a block goes on in the next one.
      out.emplace_back(line_start, line_end);
      in_fence = !in_fence;
    } else if (in_fence) {
      out.emplace_back(line_start, line_end);
    } else {
      for (std::size_t open = line.find('`'); open != std::string_view::npos;) {
        const auto close = line.find('`', open + 1);
        if (close == std::string_view::npos) break;
        out.emplace_back(line_start + open, line_start + close + 1);
        open = line.find('`', close + 1);
      }
    }
    line_start = line_end + 1;
  }
  return out;
}

}  // namespace

std::vector<PageText> text_blocks(std::string_view text, bool markdown) {
  std::vector<PageText> out;
  bool in_fence = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + kBlockBytes);
    if (end < text.size()) {
      // A line longer than the block offers no break to cut at; end then stays at the byte limit,
      // which keeps the loop moving forward.
      const auto line_end = text.rfind('\n', end);
      if (line_end != std::string_view::npos && line_end > start) end = line_end + 1;
    }
    PageText block;
    block.base_offset = start;
    block.text = std::string(text.substr(start, end - start));
    block.markdown = markdown;
    if (markdown) block.ignored = markdown_code(block.text, in_fence);
    out.push_back(std::move(block));
    start = end;
  }
  return out;
}

Document read_plain_text(const std::filesystem::path& file, bool markdown,
                         const ReadLimits& limits) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UnreadableFile("cannot open the file");
  // The one extra byte tells a file that just fits from one that is longer.
  std::string text(limits.max_text_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  Document out;
  if (text.size() > limits.max_text_bytes) {
    text.resize(limits.max_text_bytes);
    out.cut = Cut::text_length;
  }
  // Spaces in place of the byte order mark keep later offsets unchanged, and is_fence still
  // accepts a first line indented by three.
  if (text.starts_with("\xEF\xBB\xBF")) text[0] = text[1] = text[2] = ' ';
  out.pages = text_blocks(text, markdown);
  return out;
}

}  // namespace vellumdesk::preflight
