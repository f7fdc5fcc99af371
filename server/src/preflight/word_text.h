#pragma once

#include "preflight/document.h"

namespace vellumdesk::preflight {

// The body text of a Word document (WordprocessingML) as the reader sees it with its tracked
// changes shown: inserted text in, deleted text out. Comments and tracked changes come back
// as `annotation` findings. Throws UnreadableFile when the bytes are not such a document.
Document read_word(const std::filesystem::path& file, const ReadLimits& limits);

}  // namespace vellumdesk::preflight
