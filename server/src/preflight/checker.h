#pragma once

#include <string>
#include <vector>

#include "preflight/document.h"
#include "preflight/speller.h"

namespace vellumdesk::preflight {

struct CheckReport {
  Cut cut = Cut::none;
  std::string language;           // the dictionary the spelling was checked with
  std::vector<Finding> findings;  // by page, then offset; findings without page last
};

// Reads a stored file of one of the checkable types and runs every rule over it, stopping
// early at the limits. `fallback_language` is used when the text does not tell. Throws
// UnreadableFile for bytes that are not what the type says.
CheckReport check_file(const std::filesystem::path& file, const std::string& mime_type,
                       Spellers& spellers, const ReadLimits& limits,
                       const std::string& fallback_language = "en");

// The most findings one check keeps; a check with more stops there (cut `text_length`).
inline constexpr std::size_t kMaxFindings = 1000;

}  // namespace vellumdesk::preflight
