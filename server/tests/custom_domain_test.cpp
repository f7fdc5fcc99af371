/*
 * Runs a portal server against a private DNS server and checks, through the HTTP API, how an
 * organisation claims a host name, proves it and gives it up. The fixture starts both servers and
 * signs an admin in. A test posts a claim, reads back the record name and token made for it,
 * publishes records with serve() and posts to the recheck path. The result is then judged from
 * outside as well: by requests to the custom host, by the CORS answer and by a TLS connection.
 */
#include <gtest/gtest.h>

#include <boost/system/system_error.hpp>

#include "support/dns_server.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

constexpr const char* kPath = "/api/portal/custom-domain";
// Written the way the server stores it, in lower case and without a final dot, because replies are
// compared with it directly.
constexpr const char* kHost = "portal.acme-studio.test";

class CustomDomainTest : public ::testing::Test {
 protected:
  // The DNS server comes first, since its address goes into the portal's settings, and signing in
  // needs the portal already there.
  void SetUp() override {
    dns_ = std::make_unique<DnsServer>();
    server_ = std::make_unique<TestServer>(TestServer::Settings{.dns_server = dns_->address()});
    admin_ = server_->sign_in("admin@studio-north.test");
  }

  // `label` picks the organisation's host and `token` the person, so the two must fit together. A
  // null body is not sent at all, while Json::object() goes out as "{}".
  Reply call(const std::string& method, const std::string& path, const std::string& token,
             const Json& body = nullptr, const std::string& label = "studio-north") {
    Call c{.method = method, .host_label = label, .path = path};
    if (!body.is_null()) c.body = body.dump();
    c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // Falls back to an empty object and then to null, so a successful reply with no error object
  // compares unequal to every expected code instead of throwing.
  static Json error_of(const Reply& reply) {
    return reply.json().value("error", Json::object()).value("code", Json());
  }
  // A portal request sent to the custom host itself.
  Reply on_custom_host(const std::string& path) {
    // Sets the full host in place of a label, so the organisation has to be found from the custom
    // name. The token is one that works on the organisation's own host.
    Call c{.host = kHost, .path = path};
    c.headers.emplace("Authorization", bearer(admin_));
    return server_->send(c);
  }
  // The port is part of an origin, so it is read from the running server.
  std::string custom_origin() const {
    return "https://" + std::string(kHost) + ":" + std::to_string(server_->server().port());
  }
  // Asks as a browser would before a cross-origin GET, without a token. The tests take an empty
  // string to mean that the origin is not allowed.
  std::string allowed_origin_for(const std::string& origin) {
    Call preflight{.method = "OPTIONS", .path = "/api/portal/me"};
    preflight.headers = {{"Origin", origin}, {"Access-Control-Request-Method", "GET"}};
    return server_->send(preflight).header("Access-Control-Allow-Origin");
  }

  // Whether a TLS client asking for `host` gets a certificate from the local authority naming it.
  bool trusted_as(const std::string& host) {
    Endpoint endpoint = server_->endpoint();
    // Only the name asked for changes. The address stays the test server's, so `host` needs no DNS
    // record.
    endpoint.tls_host = host;
    try {
      RawConnection connection(endpoint);
      return true;
    } catch (const boost::system::system_error&) {
      return false;
    }
  }

  // Members are destroyed in reverse order, so the portal server goes away before the DNS server
  // it was pointed at.
  std::unique_ptr<DnsServer> dns_;
  std::unique_ptr<TestServer> server_;
  std::string admin_;
};

TEST_F(CustomDomainTest, HostNamesAreCheckedAndOneDomainPerOrganisation) {
  struct Case {
    std::string hostname;
    const char* code;
  };
  // Posted while the organisation has no claim, so a refusal can only be about the name. The
  // 64-letter label is one over the DNS limit of 63. The last two rows are well formed but lie
  // under the portal's own domain, hence the different code.
  const std::vector<Case> refused = {
      {"", "invalid_hostname"},
      {"localhost", "invalid_hostname"},
      {"portal", "invalid_hostname"},
      {"under_score.example.test", "invalid_hostname"},
      {"-dash.example.test", "invalid_hostname"},
      {"dash-.example.test", "invalid_hostname"},
      {"double..dot.test", "invalid_hostname"},
      {"192.168.1.10", "invalid_hostname"},
      {"https://portal.example.test", "invalid_hostname"},
      {"portal.example.test/path", "invalid_hostname"},
      {std::string(64, 'a') + ".example.test", "invalid_hostname"},
      {"vellumdesk.localhost", "hostname_unavailable"},
      {"harbour-lights.vellumdesk.localhost", "hostname_unavailable"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(error_of(call("POST", kPath, admin_, {{"hostname", c.hostname}})), c.code)
        << c.hostname;
  }
  // A refused name leaves no claim behind.
  EXPECT_TRUE(call("GET", kPath, admin_).json().is_null());

  // Spaces are trimmed, letters lowered and the final dot dropped, which gives exactly kHost.
  ASSERT_EQ(call("POST", kPath, admin_, {{"hostname", "  Portal.Acme-Studio.TEST. "}}).status, 200);
  const auto domain = call("GET", kPath, admin_).json();
  EXPECT_EQ(domain["hostname"], kHost);
  EXPECT_EQ(domain["verificationStatus"], "pending");
  // Two names, two records: the CNAME belongs at the host itself, the TXT record with the token at
  // the prefixed name.
  EXPECT_EQ(domain["recordName"], kHost);
  EXPECT_EQ(domain["verificationRecordName"], std::string("_vellumdesk-verification.") + kHost);
  EXPECT_GE(domain["verificationToken"].get<std::string>().size(), 32u);

  // This name is valid and different, so it is the existing claim that blocks it.
  EXPECT_EQ(error_of(call("POST", kPath, admin_, {{"hostname", "other.acme-studio.test"}})),
            "organization_already_has_domain");
  for (const char* email : {"member@studio-north.test", "client@acme.test"}) {
    const std::string token = server_->sign_in(email);
    EXPECT_EQ(error_of(call("GET", kPath, token)), "forbidden") << email;
    EXPECT_EQ(error_of(call("DELETE", kPath, token)), "forbidden") << email;
  }
  // The refused DELETE calls removed nothing.
  EXPECT_EQ(call("GET", kPath, admin_).json()["hostname"], kHost);
}

// A pending claim reserves nothing: whoever proves the records first holds the name, and the
// other claim hears so when it asks again.
TEST_F(CustomDomainTest, TheFirstOrganisationToVerifyAHostNameHoldsIt) {
  const std::string harbour_admin = server_->sign_in("freelancer@vellumdesk.test");
  // Fixes token and label together, since call() would otherwise go to studio-north.
  const auto harbour = [&](const std::string& method, const std::string& path,
                           const Json& body = nullptr) {
    return call(method, path, harbour_admin, body, "harbour-lights");
  };
  const std::string recheck = std::string(kPath) + "/recheck";
  ASSERT_EQ(call("POST", kPath, admin_, {{"hostname", kHost}}).status, 200);
  // Accepted although studio-north has already claimed the same name, as neither claim is verified
  // yet.
  const auto claimed = harbour("POST", kPath, {{"hostname", kHost}});
  ASSERT_EQ(claimed.status, 200) << claimed.body;

  const auto domain = harbour("GET", kPath).json();
  const std::string harbour_host = "harbour-lights.vellumdesk.localhost";
  // The token and the CNAME target are both harbour-lights' own, so these records prove only its
  // claim.
  dns_->serve({.txt = {{domain["verificationRecordName"], domain["verificationToken"]}},
               .cname = {{kHost, harbour_host}},
               .a = {{harbour_host, "127.0.0.1"}}});
  ASSERT_EQ(harbour("POST", recheck, Json::object()).status, 200);
  EXPECT_EQ(harbour("GET", kPath).json()["verificationStatus"], "verified");

  // The code is not "verification_failed": a name that is already held is reported as such,
  // whatever the records say.
  EXPECT_EQ(error_of(call("POST", recheck, admin_, Json::object())), "hostname_unavailable");
  EXPECT_EQ(call("GET", kPath, admin_).json()["verificationStatus"], "pending");
  // The pending claim has to go first, or the next POST could be refused for having a domain
  // already.
  ASSERT_EQ(call("DELETE", kPath, admin_).status, 200);
  EXPECT_EQ(error_of(call("POST", kPath, admin_, {{"hostname", kHost}})), "hostname_unavailable");

  // Unlinked by its holder, the name is free again.
  ASSERT_EQ(harbour("DELETE", kPath).status, 200);
  EXPECT_EQ(call("POST", kPath, admin_, {{"hostname", kHost}}).status, 200);
}

TEST_F(CustomDomainTest, VerifiedThroughDnsTheHostServesTheOrganisationUntilUnlinked) {
  EXPECT_EQ(error_of(call("POST", std::string(kPath) + "/recheck", admin_, Json::object())),
            "not_found");
  ASSERT_EQ(call("POST", kPath, admin_, {{"hostname", kHost}}).status, 200);
  const auto domain = call("GET", kPath, admin_).json();
  const std::string txt_name = domain["verificationRecordName"];
  const std::string token = domain["verificationToken"];
  const std::string portal_host = "studio-north.vellumdesk.localhost";

  struct Attempt {
    const char* what;
    DnsServer::Records records;
  };
  // Each row falls short of the full proof, which is a TXT record with the right token plus a
  // CNAME to the organisation's own portal host. The rows stay independent only if serve()
  // replaces the former records: the TXT of the second and the CNAME of the third would together
  // be enough.
  const std::vector<Attempt> failing = {
      {"no records at all", {}},
      {"only the TXT record", {.txt = {{txt_name, token}}}},
      {"only the CNAME", {.cname = {{kHost, portal_host}}, .a = {{portal_host, "127.0.0.1"}}}},
      {"a wrong token",
       {.txt = {{txt_name, "vellumdesk-verification=guess"}},
        .cname = {{kHost, portal_host}},
        .a = {{portal_host, "127.0.0.1"}}}},
      {"a CNAME to another organisation",
       {.txt = {{txt_name, token}},
        .cname = {{kHost, "harbour-lights.vellumdesk.localhost"}},
        .a = {{"harbour-lights.vellumdesk.localhost", "127.0.0.1"}}}},
  };
  for (const auto& attempt : failing) {
    dns_->serve(attempt.records);
    EXPECT_EQ(error_of(call("POST", std::string(kPath) + "/recheck", admin_, Json::object())),
              "verification_failed")
        << attempt.what;
    // A failed recheck keeps the claim pending, so it can be tried again.
    EXPECT_EQ(call("GET", kPath, admin_).json()["verificationStatus"], "pending") << attempt.what;
  }
  // Pending, the host answers for nobody and no page there may call with credentials.
  EXPECT_EQ(error_of(on_custom_host("/api/portal/me")), "organization_not_found");
  EXPECT_EQ(allowed_origin_for(custom_origin()), "");
  EXPECT_FALSE(trusted_as(kHost));

  // Uses the token read before the failed attempts, so they must not have replaced it.
  dns_->serve({.txt = {{txt_name, token}},
               .cname = {{kHost, portal_host}},
               .a = {{portal_host, "127.0.0.1"}}});
  ASSERT_EQ(call("POST", std::string(kPath) + "/recheck", admin_, Json::object()).status, 200);
  EXPECT_EQ(call("GET", kPath, admin_).json()["verificationStatus"], "verified");

  const auto me = on_custom_host("/api/portal/me");
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json()["role"], "admin");
  EXPECT_EQ(allowed_origin_for(custom_origin()), custom_origin());
  // Only the exact origin, on the portal's own port.
  EXPECT_EQ(allowed_origin_for("https://" + std::string(kHost) + ":1"), "");
  EXPECT_EQ(allowed_origin_for("http://" + std::string(kHost)), "");
  // Served under its own name with a certificate from the local authority; the portal's hosts
  // keep theirs, and a name nobody verified gets no certificate made for it.
  EXPECT_TRUE(trusted_as(kHost));
  // Verifying a custom name must not displace the certificate of the portal host.
  EXPECT_TRUE(trusted_as("studio-north.vellumdesk.localhost"));
  EXPECT_FALSE(trusted_as("portal.somebody-else.test"));
  // A failed handshake alone would not show this, as a certificate could have been written to disk
  // and not offered.
  EXPECT_FALSE(
      std::filesystem::exists(server_->data_dir() / "tls/hosts/portal.somebody-else.test.pem"));

  // The DNS records are still being served, so what follows comes from the unlinking alone. Even
  // the certificate accepted a moment ago is no longer offered.
  ASSERT_EQ(call("DELETE", kPath, admin_).status, 200);
  EXPECT_TRUE(call("GET", kPath, admin_).json().is_null());
  EXPECT_EQ(error_of(on_custom_host("/api/portal/me")), "organization_not_found");
  EXPECT_EQ(allowed_origin_for(custom_origin()), "");
  EXPECT_FALSE(trusted_as(kHost));
}

}  // namespace
}  // namespace vellumdesk::testing
