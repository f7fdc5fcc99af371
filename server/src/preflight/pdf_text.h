#pragma once

#include "preflight/document.h"

namespace vellumdesk::preflight {

// The words of each page with their boxes. A gap between two words of a line at least twice a
// space wide reads as two spaces; a new line as a line break. A locked PDF or one without any
// text layer is `unreadable`; throws UnreadableFile when the bytes are not a PDF.
Document read_pdf(const std::filesystem::path& file, const ReadLimits& limits);

}  // namespace vellumdesk::preflight
