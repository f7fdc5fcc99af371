#pragma once

#include <filesystem>
#include <vector>

#include "preflight/document.h"

namespace vellumdesk::preflight {

// Review marks left in a PDF — notes, highlights, strike-outs, drawings, stamps — as
// `annotation` findings on their pages, with their boxes in percent of the shown page and their
// note text as the quote. Links, form fields and pop-up windows are part of a document, not
// leftovers. A file whose structure cannot be read answers no findings: its text is read apart.
std::vector<Finding> read_pdf_annotations(const std::filesystem::path& file, int max_pages);

}  // namespace vellumdesk::preflight
