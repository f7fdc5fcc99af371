#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "http/message.h"

namespace vellumdesk::http {

// A response that streams a file from disk, honouring the request's Range header:
//   200 with the whole file, or 206 with Content-Range for one satisfiable range, or
//   416 with "Content-Range: bytes */<size>" and an empty body for an unsatisfiable one.
// Every answer carries Accept-Ranges: bytes. Extra headers (Content-Disposition, caching) are
// added to the returned response as usual. The file is opened here, so a file replaced or
// removed afterwards is still sent whole as it was. nullopt when it cannot be opened as a
// regular file.
std::optional<Response> file_response(const std::filesystem::path& path,
                                      const std::string& content_type, const Request& request);

}  // namespace vellumdesk::http
