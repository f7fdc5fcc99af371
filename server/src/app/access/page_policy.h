#pragma once

#include <string>

#include "app/access/hosts.h"
#include "http/message.h"

namespace vellumdesk {

// The Content-Security-Policy of an HTML page of the user interface: its own scripts and the
// inline scripts it carries (allowed by their hashes), calls to the portal's hosts, and no
// framing by any other page.
std::string page_content_security_policy(const std::string& html, const PortalHosts& hosts);

// Headers every answer carries, page or API.
void add_safety_headers(http::Response& response);

}  // namespace vellumdesk
