#pragma once

#include <optional>
#include <string>

namespace vellumdesk {

// The category of the file-type table (document, image, audio, video, archive, design) that
// holds both the name's extension and the MIME type; nullopt when no row holds both.
std::optional<std::string> file_category(const std::string& file_name,
                                         const std::string& mime_type);

// The MIME type an upload is stored and served with: lower case, parameters dropped, and
// application/octet-stream for an empty one.
std::string stored_content_type(const std::string& mime_type);

}  // namespace vellumdesk
