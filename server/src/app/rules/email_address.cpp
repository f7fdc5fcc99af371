/*
 * Checks an address by its text alone, refusing unsuitable bytes anywhere and then examining the
 * domain; nothing is looked up.
 */
#include "app/rules/email_address.h"

#include "app/json/json_body.h"

namespace vellumdesk {

bool is_valid_email(const std::string& address) {
  if (address.size() > 254) return false;
  const auto at = address.find('@');
  if (at == std::string::npos || at == 0 || address.find('@', at + 1) != std::string::npos) {
    return false;
  }
  for (const unsigned char c : address) {
    if (c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == ',' || c == ';' || c == '"') {
      return false;
    }
  }
  const std::string domain = address.substr(at + 1);
  const auto dot = domain.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < domain.size() &&
         domain.find("..") == std::string::npos && domain.front() != '.';
}

std::string normalize_email(const std::string& address) { return to_lower(trim(address)); }

}  // namespace vellumdesk
