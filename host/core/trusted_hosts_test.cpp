/*
 * Checks that a session text adds at most one host to the app host, and only for a slug that is a
 * single lower-case DNS label.
 */
#include "trusted_hosts.hpp"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

using Hosts = std::vector<std::string>;

// The slug app is a valid label yet yields one host, because its portal host would be the app host
// again. Order counts, since the lists are compared element by element.
TEST(TrustedHosts, AppHostAndTheBoundOrganisation) {
  const struct {
    const char* session;
    Hosts hosts;
  } cases[] = {
      {"", {"app.vellumdesk.localhost"}},
      {R"({"slug":"acme","token":"t"})", {"app.vellumdesk.localhost", "acme.vellumdesk.localhost"}},
      {R"({"slug":"studio-9","token":"t"})",
       {"app.vellumdesk.localhost", "studio-9.vellumdesk.localhost"}},
      {R"({"slug":"app","token":"t"})", {"app.vellumdesk.localhost"}},
      // Anything that is not one lower-case DNS label must not widen the trust.
      {R"({"slug":"evil.example.com/x","token":"t"})", {"app.vellumdesk.localhost"}},
      {R"({"slug":"Acme","token":"t"})", {"app.vellumdesk.localhost"}},
      {R"({"slug":"-acme","token":"t"})", {"app.vellumdesk.localhost"}},
      {R"({"slug":"","token":"t"})", {"app.vellumdesk.localhost"}},
      {R"({"slug":42,"token":"t"})", {"app.vellumdesk.localhost"}},
      {R"({"token":"t"})", {"app.vellumdesk.localhost"}},
      {"not json", {"app.vellumdesk.localhost"}},
      {R"(["acme"])", {"app.vellumdesk.localhost"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(local_certificate_hosts("vellumdesk.localhost", c.session), c.hosts) << c.session;
  }
}

// A second domain shows that both names are built from the argument and not from a fixed one.
TEST(TrustedHosts, FollowsTheConfiguredDomain) {
  EXPECT_EQ(local_certificate_hosts("portal.test", R"({"slug":"acme","token":"t"})"),
            (Hosts{"app.portal.test", "acme.portal.test"}));
}

}  // namespace
}  // namespace vellumdesk
