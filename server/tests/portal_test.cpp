/*
 * Runs the portal inside one live TestServer and checks its answers over HTTP. Tests sign in by
 * e-mail address, send the token with a host label, and compare the status, JSON body or headers
 * with what is expected. The host label picks the organisation, so one token can bring a different
 * role, a different branding or a refusal. The later tests turn to the pages and assets served
 * beside the API and to the headers on several kinds of answer.
 */
#include <gtest/gtest.h>

#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

// The server starts once before the first test and is deleted after the last, so tests share its
// state and none may count on a fresh one.
class PortalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() { delete server_; }
  static TestServer* server_;
};
TestServer* PortalTest::server_ = nullptr;

TEST_F(PortalTest, MembershipOfEachDemoPersonaOnEachHost) {
  const Json everything = {{"comment", true}, {"download", true}, {"upload", true}};
  const Json commenter = {{"comment", true}, {"download", true}, {"upload", false}};
  struct Case {
    const char* email;
    const char* host;
    Json expected;  // the Membership without userId, or {"error": code}
  };
  // The freelancer is a member on one host and an admin on the other, so a role belongs to the
  // membership and not to the user. The client rows leave out clientId, which is gathered in the
  // loop instead.
  const Case cases[] = {
      {"admin@studio-north.test",
       "studio-north",
       {{"role", "admin"}, {"clientId", nullptr}, {"permissions", everything}}},
      {"member@studio-north.test",
       "studio-north",
       {{"role", "member"}, {"clientId", nullptr}, {"permissions", commenter}}},
      {"client@acme.test", "studio-north", {{"role", "client"}, {"permissions", everything}}},
      {"client@bloom.test", "studio-north", {{"role", "client"}, {"permissions", everything}}},
      {"freelancer@vellumdesk.test",
       "studio-north",
       {{"role", "member"}, {"clientId", nullptr}, {"permissions", everything}}},
      {"freelancer@vellumdesk.test",
       "harbour-lights",
       {{"role", "admin"}, {"clientId", nullptr}, {"permissions", everything}}},
      {"admin@studio-north.test", "harbour-lights", {{"error", "forbidden"}}},
      {"client@acme.test", "harbour-lights", {{"error", "forbidden"}}},
      {"superadmin@vellumdesk.test", "studio-north", {{"error", "forbidden"}}},
      {"nobody@vellumdesk.test", "studio-north", {{"error", "forbidden"}}},
      {"admin@studio-north.test", "no-such-org", {{"error", "organization_not_found"}}},
      {"admin@studio-north.test", "app", {{"error", "organization_not_found"}}},
  };
  std::map<std::string, std::string> tokens;
  std::set<std::string> client_ids;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " on " + c.host);
    // One sign-in for each address: the freelancer's second row reuses the first token, so a
    // session has to work on both hosts.
    if (!tokens.contains(c.email)) tokens[c.email] = server_->sign_in(c.email);
    const auto body = server_->get("/api/portal/me", tokens[c.email], c.host).json();
    // A refusal is compared as a whole body, so a membership field sent along with the error would
    // fail the test.
    if (c.expected.contains("error")) {
      EXPECT_EQ(body, (Json{{"error", {{"code", c.expected["error"]}}}}));
      continue;
    }
    EXPECT_EQ(body["userId"],
              server_->get("/api/auth/get-session", tokens[c.email]).json()["user"]["id"]);
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(body[key], value) << key;
    if (body["role"] == "client") client_ids.insert(body["clientId"].get<std::string>());
  }
  // The set drops duplicates: if both client users had the same clientId, its size would be 1.
  EXPECT_EQ(client_ids.size(), 2u) << "each client user belongs to their own client";
}

TEST_F(PortalTest, PortalCallsNeedASession) {
  for (const char* path : {"/api/portal/me", "/api/portal/branding"}) {
    const auto reply = server_->get(path, "", "studio-north");
    EXPECT_EQ(reply.json(), (Json{{"error", {{"code", "unauthorized"}}}})) << path;
  }
  EXPECT_EQ(server_->get("/api/health").json()["status"], "ok");
}

TEST_F(PortalTest, BrandingOfTheHostsOrganisation) {
  const auto token = server_->sign_in("freelancer@vellumdesk.test");
  EXPECT_EQ(server_->get("/api/portal/branding", token, "studio-north").json(),
            (Json{{"primaryColor", "#0F766E"}, {"logoUrl", nullptr}, {"logoFileName", nullptr}}));
  // The token is the same as above, so only the host can account for the missing colour.
  EXPECT_TRUE(server_->get("/api/portal/branding", token, "harbour-lights")
                  .json()["primaryColor"]
                  .is_null());
}

TEST_F(PortalTest, TheUserInterfaceIsServedOnEveryHostWithTheEntryPageFallback) {
  struct Case {
    const char* host;
    const char* path;
    int status;
    const char* body_part;
  };
  // A path that names no file gets the entry page, so client-side routes survive a reload. Under
  // /assets a missing file is a 404 instead. The last two rows try to climb out of the served
  // folder, once with plain dots and once with percent-encoded ones.
  const Case cases[] = {
      {"app", "/", 200, "<title>Vellumdesk</title>"},
      {"studio-north", "/clients/abc/projects/def", 200, "<title>Vellumdesk</title>"},
      {"studio-north", "/assets/app.js", 200, "console.log"},
      {"app", "/assets/missing.js", 404, ""},
      {"app", "/assets/../../data/secret.key", 404, ""},
      {"app", "/%2e%2e/data/vellumdesk.db", 404, ""},
  };
  for (const auto& c : cases) {
    const auto reply = server_->send(Call{.host_label = c.host, .path = c.path});
    EXPECT_EQ(reply.status, c.status) << c.path;
    // An empty body_part is found at position 0 of any body, so the 404 rows test the status
    // alone.
    EXPECT_NE(reply.body.find(c.body_part), std::string::npos) << c.path;
  }
  EXPECT_EQ(server_->send(Call{.path = "/assets/app.js"}).header("Cache-Control"),
            "public, max-age=31536000, immutable");
}

TEST_F(PortalTest, EveryAnswerCarriesTheSafetyHeadersAndPagesRefuseFraming) {
  struct Case {
    const char* name;
    Call call;
    bool page;
  };
  // 200 distinct headers, X-0 to X-199, make a request head that the server refuses; even that
  // answer must carry the headers.
  http::Headers too_many;
  for (int i = 0; i < 200; ++i) too_many.emplace("X-" + std::to_string(i), "1");
  const Case cases[] = {
      {"a page", Call{.path = "/"}, true},
      {"a client-side route", Call{.host_label = "studio-north", .path = "/clients"}, true},
      {"an asset", Call{.path = "/assets/app.js"}, false},
      {"a missing asset", Call{.path = "/assets/missing.js"}, false},
      {"an auth answer", Call{.path = "/api/auth/get-session"}, false},
      {"a portal error", Call{.host_label = "studio-north", .path = "/api/portal/me"}, false},
      {"a preflight", Call{.method = "OPTIONS", .path = "/api/auth/get-session"}, false},
      {"a refused head", Call{.path = "/api/health", .headers = too_many}, false},
  };
  for (const auto& c : cases) {
    const auto reply = server_->send(c.call);
    ASSERT_NE(reply.status, 0) << c.name;
    EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << c.name;
    EXPECT_EQ(reply.header("Referrer-Policy"), "strict-origin-when-cross-origin") << c.name;
    const std::string policy = reply.header("Content-Security-Policy");
    // Comparing two booleans tests both directions: pages must carry the framing rule and the
    // other answers must not.
    EXPECT_EQ(policy.find("frame-ancestors 'none'") != std::string::npos, c.page) << c.name;
  }
}

}  // namespace
}  // namespace vellumdesk::testing
