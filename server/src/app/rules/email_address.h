#pragma once

#include <string>

namespace vellumdesk {

// A plain check of an address's shape: one @, a non-empty local part, a dotted domain, no
// spaces or control characters, at most 254 characters.
bool is_valid_email(const std::string& address);

// Trims and lower-cases an address, the form it is stored and compared in.
std::string normalize_email(const std::string& address);

}  // namespace vellumdesk
