#pragma once

#include <filesystem>

#include "app/access/hosts.h"
#include "http/message.h"

namespace vellumdesk {

// Serves the built user interface from `root`. A path that names no file and has no file
// extension gets the entry page, so client-side routes load the app. Pages carry a
// Content-Security-Policy that lets them call the portal's hosts.
http::Response serve_web_asset(const std::filesystem::path& root, const PortalHosts& hosts,
                               const http::Request& request);

}  // namespace vellumdesk
