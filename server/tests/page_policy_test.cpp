/*
 * Builds the content security policy for a small page with one external and one inline script,
 * then looks for the directives it must contain and for one source it must not.
 */
#include "app/access/page_policy.h"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

TEST(PagePolicyTest, AllowsThePagesOwnInlineScriptsAndThePortalHostsAndNoFraming) {
  AppConfig config;
  // The port belongs to the domain and has to reappear in connect-src.
  config.portal_domain = "vellumdesk.localhost:8443";
  const PortalHosts hosts(config);
  const std::string policy = page_content_security_policy(
      "<head><script type=\"module\" src=\"/assets/index.js\"></script></head>"
      "<body><script>alert(1)</script></body>",
      hosts);
  // The hash of the inline script "alert(1)" alone; the module script comes from 'self'.
  EXPECT_NE(policy.find("script-src 'self' 'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI=';"),
            std::string::npos)
      << policy;
  EXPECT_NE(policy.find("connect-src 'self' https://*.vellumdesk.localhost:8443;"),
            std::string::npos)
      << policy;
  EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_NE(policy.find("object-src 'none'"), std::string::npos);
  EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos);
}

}  // namespace
}  // namespace vellumdesk
