#pragma once

#include <filesystem>

#include "http/message.h"

namespace vellumdesk {

// Serves the built user interface from `root`. A path that names no file and has no file
// extension gets the entry page, so client-side routes load the app.
http::Response serve_web_asset(const std::filesystem::path& root, const http::Request& request);

}  // namespace vellumdesk
