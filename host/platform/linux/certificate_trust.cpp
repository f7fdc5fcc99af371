/*
 * Loads one extra TLS certificate in a local development build and allows it host by host. Without
 * the build setting, the variable or a loadable file, the certificate stays empty and the later
 * call does nothing.
 */
#include "certificate_trust.hpp"

#include <cstdio>

#include "app_identity.hpp"
#include "trusted_hosts.hpp"

namespace vellumdesk::linux_shell {

LocalCertificateTrust::LocalCertificateTrust(WebKitWebContext* context) : context_(context) {
  if (!build_settings().local_dev) return;
  const char* file = g_getenv("VELLUMDESK_LOCAL_CERT");
  if (!file || !*file) return;
  g_autoptr(GError) error = nullptr;
  certificate_.reset(g_tls_certificate_new_from_file(file, &error));
  if (!certificate_) {
    std::fprintf(stderr, "vellumdesk: ignoring VELLUMDESK_LOCAL_CERT: %s\n", error->message);
  }
}

void LocalCertificateTrust::trust_for_session(const std::string& session_text) {
  if (!certificate_) return;
  for (const std::string& host :
       local_certificate_hosts(build_settings().portal_domain, session_text)) {
    // Allowances add up: a later session adds its hosts without withdrawing earlier ones.
    webkit_web_context_allow_tls_certificate_for_host(context_, certificate_.get(), host.c_str());
  }
}

}  // namespace vellumdesk::linux_shell
