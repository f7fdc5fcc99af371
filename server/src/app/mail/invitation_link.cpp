/*
 * Builds the sign-in link for an invited address, percent-encoding the address so that it survives
 * as one query value.
 */
#include "app/mail/invitation_link.h"

#include <cctype>

namespace vellumdesk {
namespace {

std::string url_encoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep isalnum and the table index in range for non-ASCII text. For example '+'
  // is 0x2B and becomes "%2B".
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string invitation_link(const PortalHosts& hosts, const std::string& slug,
                            const std::string& email) {
  return hosts.origin_of(slug) + "/login?email=" + url_encoded(email);
}

}  // namespace vellumdesk
