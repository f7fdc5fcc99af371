#pragma once

#include <string>
#include <string_view>

#include "preflight/document.h"

namespace vellumdesk::preflight {

// A finding of `kind` for the bytes [begin, end) of a page's text: its page, offset, the boxes
// of the words it covers (one per line) and its quote, with runs of white space made single
// unless `keep_spaces`.
Finding finding_at(const PageText& page, std::string kind, std::size_t begin, std::size_t end,
                   bool keep_spaces = false);

// A note's text cut to a quote's length (200 bytes) at a character boundary, marked with "…".
std::string shorten(std::string text);

// The text with every byte that is not valid UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace vellumdesk::preflight
