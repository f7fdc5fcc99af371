#pragma once

#include <filesystem>
#include <optional>

#include "http/message.h"

namespace vellumdesk {

// The release feed under /downloads/: the update manifest latest.json and the signed
// archives it names, read from `release_dir` (--releases). Answers none for other paths or
// when no release folder was given; only plain file names directly in that folder are
// served, never links or anything above it.
std::optional<http::Response> serve_release_feed(const std::filesystem::path& release_dir,
                                                 const http::Request& request);

}  // namespace vellumdesk
