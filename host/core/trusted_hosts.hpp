#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdesk {

// The organisation slug of a stored desktop session ({"slug": …, "token": …}), when the
// text holds one that is a single DNS label; anything else yields nothing.
std::optional<std::string> session_slug(std::string_view session_text);

// Hosts whose local-development certificate the window trusts: the app host and, when a
// session is stored, the bound organisation's portal host.
std::vector<std::string> local_certificate_hosts(std::string_view portal_domain,
                                                 std::string_view session_text);

}  // namespace vellumdesk
