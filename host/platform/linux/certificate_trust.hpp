#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "glib_ownership.hpp"

namespace vellumdesk::linux_shell {

// Local development only: the local HTTPS server's self-signed certificate, named by
// VELLUMDESK_LOCAL_CERT, is trusted for exactly the app host and the bound organisation's
// portal host. Other hosts and other certificates still fail as usual.
class LocalCertificateTrust {
 public:
  explicit LocalCertificateTrust(WebKitWebContext* context);

  bool active() const { return certificate_ != nullptr; }

  // Trusts the certificate for the hosts that `session_text` (the stored session) implies.
  void trust_for_session(const std::string& session_text);

 private:
  WebKitWebContext* context_;
  GObjectPtr<GTlsCertificate> certificate_;
};

}  // namespace vellumdesk::linux_shell
