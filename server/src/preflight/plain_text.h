#pragma once

#include <string_view>

#include "preflight/document.h"

namespace vellumdesk::preflight {

// Splits text without pages into blocks of whole lines that the rules read one at a time.
// For Markdown, fenced and inline code are left out of the rules' reading.
std::vector<PageText> text_blocks(std::string_view text, bool markdown);

// Plain text or Markdown from a file, up to the text limit (then cut `text_length`).
Document read_plain_text(const std::filesystem::path& file, bool markdown,
                         const ReadLimits& limits);

}  // namespace vellumdesk::preflight
