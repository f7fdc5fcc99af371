#pragma once

#include <optional>
#include <string>

namespace vellumdesk {

// An organisation's slug is the first label of its portal host: 3 to 63 characters, only
// lowercase letters, digits and hyphens, and, being a DNS label, no hyphen at either end.
bool is_valid_slug(const std::string& slug);

// Slugs that name the portal's own hosts and can never be an organisation's.
bool is_reserved_slug(const std::string& slug);

// A host name someone may point at the portal: trimmed, lower case, without a final dot; at
// least two labels of letters, digits and inner hyphens, each at most 63 characters, 253 in
// all, and a top-level label that is not all digits (so no IP address). nullopt otherwise.
std::optional<std::string> normalize_hostname(const std::string& text);

// True when `host` is `domain` itself or lies under it.
bool is_within_domain(const std::string& host, const std::string& domain);

}  // namespace vellumdesk
