#pragma once

#include <optional>
#include <string>

#include "app/config.h"

namespace vellumdesk {

// Knows the portal's host names: app.<domain> and <slug>.<domain>.
class PortalHosts {
 public:
  explicit PortalHosts(const AppConfig& config);

  enum class Kind { app, organization, other };
  struct Resolved {
    Kind kind = Kind::other;
    std::string slug;  // for Kind::organization
  };
  // Classifies a lower-case host name without port (Request::host_name()).
  Resolved resolve(const std::string& host_name) const;

  // https://<label>.<domain> (with the domain's port, if any).
  std::string origin_of(const std::string& label) const;
  // https://<host> of a whole host name such as a custom domain, on the portal domain's port.
  std::string origin_of_host(const std::string& host_name) const;
  // The domain's host name without port: the cookie domain shared by every portal host.
  const std::string& cookie_domain() const { return domain_host_; }
  const std::string& scheme() const { return scheme_; }

 private:
  std::string domain_;       // lower case, may carry a port
  std::string domain_host_;  // without the port
  std::string scheme_;
};

}  // namespace vellumdesk
