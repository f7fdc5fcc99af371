/*
 * Checks two guards on requests from browsers: a call that changes state on the strength of a
 * cookie must show a trusted origin, and cross-origin response headers go to trusted origins only.
 * One server and one admin token, made before the first test, serve the whole suite. The tests can
 * share them because the one update they expect to succeed writes the same name each time.
 */
#include <gtest/gtest.h>

#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

class OriginsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    token_ = server_->sign_in("admin@studio-north.test");
  }
  static void TearDownTestSuite() { delete server_; }

  // The body is the same valid one on every call, so the headers alone decide the outcome.
  static Reply update_name(http::Headers headers) {
    Call call{.method = "POST",
              .path = "/api/auth/update-user",
              .body = R"({"name":"Ada North"})",
              .headers = std::move(headers)};
    return server_->send(call);
  }
  // The "__Secure-" prefix is part of the cookie's name; browsers take such a cookie only with the
  // Secure attribute.
  static std::string cookie() { return "__Secure-vellumdesk.session_token=" + token_; }

  static TestServer* server_;
  static std::string token_;
};
// Static members need a definition outside the class. The pointer stays null until SetUpTestSuite
// runs.
TestServer* OriginsTest::server_ = nullptr;
std::string OriginsTest::token_;

TEST_F(OriginsTest, CookieRequestsThatChangeStateMustComeFromATrustedOrigin) {
  struct Case {
    const char* name;
    http::Headers headers;
    int status;
    const char* code;
  };
  // When no Origin is sent, the Referer is judged in its place, by its host: the foreign one
  // carries the portal domain in its path and must still fail. A bearer token needs no origin,
  // since browsers do not attach that header to another site's requests on their own.
  const std::vector<Case> cases = {
      {"no origin", {{"Cookie", cookie()}}, 403, "MISSING_OR_NULL_ORIGIN"},
      {"null origin", {{"Cookie", cookie()}, {"Origin", "null"}}, 403, "MISSING_OR_NULL_ORIGIN"},
      {"foreign origin",
       {{"Cookie", cookie()}, {"Origin", "https://evil.example"}},
       403,
       "INVALID_ORIGIN"},
      {"foreign referer",
       {{"Cookie", cookie()}, {"Referer", "https://evil.example/app." + server_->portal_domain()}},
       403,
       "INVALID_ORIGIN"},
      {"app host", {{"Cookie", cookie()}, {"Origin", server_->origin("app")}}, 200, nullptr},
      {"organisation host referer",
       {{"Cookie", cookie()}, {"Referer", server_->origin("studio-north") + "/settings"}},
       200,
       nullptr},
      {"bearer without origin", {{"Authorization", bearer(token_)}}, 200, nullptr},
  };
  for (const auto& c : cases) {
    const auto reply = update_name(c.headers);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    // A null code marks a row that is expected to succeed, so there is no error code to compare.
    if (c.code) {
      EXPECT_EQ(reply.json()["code"], c.code) << c.name;
    }
  }
  // Portal calls that change state are held to the same rule.
  Call portal{
      .method = "POST", .host_label = "studio-north", .path = "/api/portal/clients", .body = "{}"};
  portal.headers.emplace("Cookie", cookie());
  portal.headers.emplace("Origin", "https://evil.example");
  // Portal replies nest the code under "error", whereas the auth endpoint above answers it at the
  // top level.
  EXPECT_EQ(server_->send(portal).json()["error"]["code"], "forbidden");
}

TEST_F(OriginsTest, PreflightsAreAnsweredOnlyForTrustedOrigins) {
  // The app's own scheme is accepted with this server's port as well as without one, and the port
  // is known only once the server is up.
  const std::string port = std::to_string(server_->server().port());
  // The refused rows are mostly near misses that differ in one part: an unknown organisation, http
  // in place of https, another port, or the app's scheme with a foreign host. Matching only part
  // of an origin would let one of them through.
  const std::pair<std::string, bool> origins[] = {
      {"vellumdesk://localhost", true},
      {"vellumdesk://localhost:" + port, true},
      {server_->origin("app"), true},
      {server_->origin("studio-north"), true},
      {server_->origin("harbour-lights"), true},
      {server_->origin("no-such-org"), false},
      {"http://app." + server_->portal_domain(), false},
      {"https://app.vellumdesk.localhost:1", false},
      {"https://evil.example", false},
      {"vellumdesk://evil", false},
  };
  for (const auto& [origin, trusted] : origins) {
    Call call{.method = "OPTIONS", .path = "/api/auth/get-session"};
    call.headers.emplace("Origin", origin);
    call.headers.emplace("Access-Control-Request-Method", "POST");
    call.headers.emplace("Access-Control-Request-Headers", "authorization, content-type");
    const auto reply = server_->send(call);
    // The origin itself is echoed, never "*", because browsers reject the wildcard for calls that
    // carry credentials.
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), trusted ? origin : "") << origin;
    if (trusted) {
      EXPECT_EQ(reply.status, 204);
      EXPECT_EQ(reply.header("Access-Control-Allow-Credentials"), "true");
      // "range" is answered although the request named only the first two headers, so the list is
      // not a plain echo.
      EXPECT_EQ(reply.header("Access-Control-Allow-Headers"), "authorization, content-type, range");
      EXPECT_EQ(reply.header("Access-Control-Allow-Methods"), "GET, POST, PUT, PATCH, DELETE");
    } else {
      EXPECT_EQ(reply.header("Access-Control-Allow-Credentials"), "") << origin;
    }
  }
}

TEST_F(OriginsTest, RealResponsesExposeTheTokenHeaderToTrustedCallersOnly) {
  for (const std::string& origin :
       {std::string("vellumdesk://localhost"), std::string("https://evil.example")}) {
    Call call{.host_label = "studio-north", .path = "/api/portal/me"};
    call.headers.emplace("Origin", origin);
    call.headers.emplace("Authorization", bearer(token_));
    const auto reply = server_->send(call);
    // Cross-origin headers only tell a browser whether a page may read the reply. The server does
    // the work either way, so the role comes back for the foreign origin too.
    EXPECT_EQ(reply.json()["role"], "admin") << "bearer calls work whatever the origin";
    const bool trusted = origin.starts_with("vellumdesk");
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), trusted ? origin : "");
    // Scripts on another origin cannot read a header such as set-auth-token unless it is listed
    // here.
    EXPECT_EQ(reply.header("Access-Control-Expose-Headers"),
              trusted ? "set-auth-token, content-range, content-disposition, accept-ranges, "
                        "content-length"
                      : "");
  }
}

}  // namespace
}  // namespace vellumdesk::testing
