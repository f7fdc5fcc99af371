/*
 * Sends hostile or excessive requests to a real test server and checks the answer to each, then
 * checks that an ordinary signed-in request still works. One server and one admin token serve the
 * whole suite, so whatever the server counts carries over from case to case; the cases that run
 * into a limit therefore use source addresses of their own. The first test walks a table of such
 * requests. The second checks that asking for a new email address does not reveal whether it is
 * already in use.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

// Requests an attacker on this machine would try, each with the answer it must get; the server
// keeps serving everyone else throughout.
class AbuseTest : public ::testing::Test {
 protected:
  // Runs once before the first test. The token must come from this same server, as the requests in
  // both tests go to it.
  static void SetUpTestSuite() {
    server_ = new TestServer();
    token_ = server_->sign_in("admin@studio-north.test");
  }
  static void TearDownTestSuite() { delete server_; }

  static Reply me() { return server_->get("/api/portal/me", token_, "studio-north"); }

  // `source` is the address the request comes from, which lets a test use up one source's
  // allowance and leave the others alone.
  static Reply send_code(const std::string& email, const std::string& source) {
    return server_->send(Call{.method = "POST",
                              .path = "/api/auth/email-otp/send-verification-otp",
                              .body = Json{{"email", email}, {"type", "sign-in"}}.dump(),
                              .source_address = source});
  }

  static Reply create_client(const std::string& name) {
    return server_->send(Call{.method = "POST",
                              .host_label = "studio-north",
                              .path = "/api/portal/clients",
                              .body = Json{{"name", name}}.dump(),
                              .headers = {{"Authorization", bearer(token_)}}});
  }

  static TestServer* server_;
  static std::string token_;
};
TestServer* AbuseTest::server_ = nullptr;
std::string AbuseTest::token_;

// Sends `count` requests made by `make(i)` and returns the first refused one (status 429), or
// the last answer when none was refused, with how many went through before.
std::pair<Reply, int> until_refused(int count, const std::function<Reply(int)>& make) {
  // If the first 429 comes at i = 20, twenty requests went through and the pair is that reply and
  // 20. Without a refusal the number is `count`, so a test expecting 20 out of 40 fails when the
  // limit is gone.
  Reply last;
  for (int i = 0; i < count; ++i) {
    last = make(i);
    if (last.status == 429) return {last, i};
  }
  return {last, count};
}

TEST_F(AbuseTest, AbusiveRequestsGetTheirAnswersAndTheServerCarriesOn) {
  struct Case {
    const char* name;
    std::function<Reply()> abuse;
    int status;
    std::string code;  // "code" of an auth answer, error.code of a portal one; empty: none
  };
  // One character but two bytes in UTF-8, so the name built below has 200 characters in 400 bytes.
  // It must be accepted while 201 plain letters are refused, which shows that the limit counts
  // characters.
  const std::string e_acute = "\xC3\xA9";
  std::string two_hundred_e_acute;
  for (int i = 0; i < 200; ++i) two_hundred_e_acute += e_acute;

  const std::vector<Case> cases = {
      {"a normal request while 70 connections trickle in their heads",
       [] {
         // The vector keeps all 70 connections open until the lambda returns, so me() is answered
         // while they are still waiting.
         std::vector<std::unique_ptr<RawConnection>> trickling;
         for (int i = 0; i < 70; ++i) {
           trickling.push_back(std::make_unique<RawConnection>(server_->endpoint("127.0.0.2")));
           // No blank line is sent, so the server cannot take the request head as complete.
           trickling.back()->write("GET /api/portal/me HTTP/1.1\r\nHost: " +
                                   server_->host("studio-north") + "\r\nX-Slow: ");
         }
         for (auto& connection : trickling) connection->write("a");
         return me();
       },
       200, ""},
      {"10,000 headers",
       [] {
         http::Headers headers;
         for (int i = 0; i < 10'000; ++i) headers.emplace("X-H" + std::to_string(i), "1");
         return server_->send(Call{.path = "/api/health", .headers = headers});
       },
       431, ""},
      {"codes asked for 40 addresses from one source",
       [] {
         // Each request names a different address, so the source is the one thing they share and
         // the limit has to be counted on it.
         auto [reply, sent] = until_refused(40, [](int i) {
           return send_code("spray" + std::to_string(i) + "@example.test", "127.0.0.3");
         });
         // Requests 0 to 19 go through and the one with i = 20 is refused. The reply must also say
         // when to try again.
         EXPECT_EQ(sent, 20);
         EXPECT_FALSE(reply.header("X-Retry-After").empty());
         return reply;
       },
       429, ""},
      {"codes guessed across accounts from one source",
       [] {
         // Every guess is for another account, so a limit per account would not catch this; the
         // thirty-first try must be refused because of its source.
         auto [reply, tried] = until_refused(40, [](int i) {
           return server_->send(Call{
               .method = "POST",
               .path = "/api/auth/sign-in/email-otp",
               .body =
                   Json{{"email", "guess" + std::to_string(i) + "@example.test"}, {"otp", "123456"}}
                       .dump(),
               .source_address = "127.0.0.4"});
         });
         EXPECT_EQ(tried, 30);
         EXPECT_FALSE(reply.header("X-Retry-After").empty());
         return reply;
       },
       429, ""},
      {"one source using up a person's sends leaves theirs",
       [] {
         // The sixth send from one source is refused, yet the same address asked for from another
         // source still gets 200. A limit on the address alone would let a stranger lock its owner
         // out.
         const std::string victim = "client@acme.test";
         auto [refused, sent] =
             until_refused(10, [&](int) { return send_code(victim, "127.0.0.5"); });
         EXPECT_EQ(sent, 5);
         EXPECT_EQ(refused.status, 429);
         return send_code(victim, "127.0.0.6");
       },
       200, ""},
      {"Authorization: Basic with the session cookie and no Origin",
       [] {
         // The cookie holds a real session. An Authorization header of another scheme must not
         // exempt the request from the Origin check that cookie sessions are held to.
         return server_->send(
             Call{.method = "POST",
                  .path = "/api/auth/update-user",
                  .body = R"({"name":"Mallory"})",
                  .headers = {{"Authorization", "Basic dXNlcjpwYXNz"},
                              {"Cookie", "__Secure-vellumdesk.session_token=" + token_}}});
       },
       403, "MISSING_OR_NULL_ORIGIN"},
      {"a made-up bearer token with the session cookie and no Origin",
       [] {
         // The same for a bearer token that is not valid: the request must not fall back to the
         // cookie and skip the check.
         return server_->send(
             Call{.method = "POST",
                  .host_label = "studio-north",
                  .path = "/api/portal/clients",
                  .body = R"({"name":"Mallory Inc"})",
                  .headers = {{"Authorization", "Bearer made-up"},
                              {"Cookie", "__Secure-vellumdesk.session_token=" + token_}}});
       },
       403, "forbidden"},
      {"a name with NUL", [] { return create_client(std::string("Ac\0me", 5)); }, 400,
       "invalid_name"},
      {"a name with a control character", [] { return create_client("Ac\x1bme"); }, 400,
       "invalid_name"},
      {"a name with a right-to-left override",
       [] { return create_client("Acme\xE2\x80\xAEgpj.exe"); }, 400, "invalid_name"},
      {"an invisible-only name", [] { return create_client("\xE2\x80\x8B\xE2\x80\x8C"); }, 400,
       "invalid_name"},
      {"a name of two dots", [] { return create_client(".."); }, 400, "invalid_name"},
      {"a name of 201 characters", [] { return create_client(std::string(201, 'n')); }, 400,
       "invalid_name"},
      {"a name of 200 characters in \xC3\xA9",
       [two_hundred_e_acute] { return create_client(two_hundred_e_acute); }, 201, ""},
  };
  // The cases run in order against the same server. After each one me() must still give 200, so
  // the first case that harms the server is named in the output.
  for (const auto& c : cases) {
    const Reply reply = c.abuse();
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    if (!c.code.empty()) {
      const Json body = reply.json();
      // Portal answers nest the code under "error", while auth answers have it at the top level.
      const Json code = body.contains("error") ? body["error"]["code"] : body["code"];
      EXPECT_EQ(code, c.code) << c.name;
    }
    EXPECT_EQ(me().status, 200) << "after " << c.name;
  }
}

// Status and body must be equal for both addresses, or the caller could find out who has an
// account. The difference shows only in the mail sent.
TEST_F(AbuseTest, AskingToMoveToAnAddressAnswersTheSameWhetherItIsTakenOrNot) {
  const std::string token = server_->sign_in("member@studio-north.test");
  const auto request_change = [&](const std::string& email) {
    return server_->post("/api/auth/email-otp/request-email-change", {{"newEmail", email}}, token);
  };
  const auto taken = request_change("client@bloom.test");
  const auto free = request_change("new-home@example.test");
  EXPECT_EQ(taken.status, free.status);
  EXPECT_EQ(taken.body, free.body);
  EXPECT_EQ(taken.json(), (Json{{"success", true}}));

  // Only the free address gets a code; the taken one is told what happened.
  EXPECT_NO_THROW(server_->latest_code("new-home@example.test"));
  // The outbox is asked for as JSON so that its messages can be searched one by one.
  Call outbox{.path = "/dev/outbox"};
  outbox.headers.emplace("Accept", "application/json");
  bool told = false;
  for (const auto& message : server_->send(outbox).json()) {
    // Only mail to the taken address matters here. None of it may contain a code, and at least one
    // message must say that the address is already in use.
    if (message["to"] != "client@bloom.test") continue;
    const std::string text = message["text"];
    if (text.find("already") != std::string::npos) told = true;
    EXPECT_EQ(text.find("code is"), std::string::npos);
  }
  // Needed because the loop would also pass with no message at all.
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace vellumdesk::testing
