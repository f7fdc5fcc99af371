/*
 * Splits and builds the portal's host names around one configured domain, kept both with its port
 * for building origins and without it for matching hosts.
 */
#include "app/access/hosts.h"

#include <algorithm>
#include <cctype>

namespace vellumdesk {

PortalHosts::PortalHosts(const AppConfig& config)
    : domain_(config.portal_domain), scheme_(config.secure ? "https" : "http") {
  std::transform(domain_.begin(), domain_.end(), domain_.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  domain_host_ = domain_.substr(0, domain_.find(':'));
}

PortalHosts::Resolved PortalHosts::resolve(const std::string& host_name) const {
  const std::string suffix = "." + domain_host_;
  // The label needs at least one character: with portal.test, "acme.portal.test" yields "acme",
  // while "portal.test" itself is `other`. A deeper name such as "a.b.portal.test" is refused
  // below.
  if (host_name.size() <= suffix.size() ||
      host_name.compare(host_name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return {};
  }
  const std::string label = host_name.substr(0, host_name.size() - suffix.size());
  if (label.find('.') != std::string::npos) return {};
  if (label == "app") return {Kind::app, {}};
  return {Kind::organization, label};
}

std::string PortalHosts::origin_of(const std::string& label) const {
  return scheme_ + "://" + label + "." + domain_;
}

std::string PortalHosts::origin_of_host(const std::string& host_name) const {
  // The tail of domain_ past the bare host is the port with its colon, ":8443" for
  // portal.test:8443, or nothing.
  return scheme_ + "://" + host_name + domain_.substr(domain_host_.size());
}

}  // namespace vellumdesk
