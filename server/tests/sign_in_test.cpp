/*
 * Tests signing in by a mailed code: send_code requests one, latest_code on the server reads it
 * back, and verify trades it for a session token. The tests share one server and clock, and
 * sending is limited to five codes per address in ten minutes. Tests that need a fresh allowance
 * therefore move the clock ten minutes on first. Refusals are told apart by status and by the code
 * in the reply.
 */
#include <gtest/gtest.h>

#include "db/database.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

class SignInTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() { delete server_; }

  static Reply send_code(const std::string& email) {
    return server_->post("/api/auth/email-otp/send-verification-otp",
                         {{"email", email}, {"type", "sign-in"}});
  }
  static Reply verify(const std::string& email, const std::string& otp) {
    return server_->post("/api/auth/sign-in/email-otp", {{"email", email}, {"otp", otp}});
  }
  // Gives a six-digit code that surely differs from the real one: 000000, or 111111 when the real
  // code is 000000 itself.
  static std::string wrong(const std::string& code) {
    return code == "000000" ? "111111" : "000000";
  }

  static TestServer* server_;
};
TestServer* SignInTest::server_ = nullptr;

TEST_F(SignInTest, TheRightCodeSignsInWithTokenAndCookie) {
  // Capitals and the trailing space are deliberate: the code must still arrive under the plain
  // lower-case address used below.
  ASSERT_EQ(send_code("Admin@Studio-North.test ").json(), (Json{{"success", true}}));
  const auto reply =
      verify("admin@studio-north.test", server_->latest_code("admin@studio-north.test"));
  ASSERT_EQ(reply.status, 200) << reply.body;
  const auto token = reply.header("set-auth-token");
  EXPECT_GE(token.size(), 22u);
  EXPECT_EQ(reply.json()["token"], token);
  EXPECT_EQ(reply.json()["user"]["email"], "admin@studio-north.test");
  EXPECT_EQ(reply.json()["user"]["name"], "Ada North");

  const auto cookie = reply.header("Set-Cookie");
  // A cookie's Domain has no port, so everything from the colon on is cut off. Without a colon,
  // find returns npos and substr keeps the whole name. The explicit std::string wrappers give the
  // braced list a single element type.
  for (const std::string& part :
       {"__Secure-vellumdesk.session_token=" + token, std::string("HttpOnly"),
        std::string("SameSite=Lax"), std::string("Secure"), std::string("Path=/"),
        "Domain=" + server_->portal_domain().substr(0, server_->portal_domain().find(':'))}) {
    EXPECT_NE(cookie.find(part), std::string::npos) << part << " in " << cookie;
  }
}

TEST_F(SignInTest, AnUnknownAddressBecomesANewUserWithoutAName) {
  send_code("newcomer@example.test");
  const auto reply = verify("newcomer@example.test", server_->latest_code("newcomer@example.test"));
  ASSERT_EQ(reply.status, 200) << reply.body;
  // The new user's name is empty, not missing, and the address counts as verified because the code
  // sent to it was redeemed.
  EXPECT_EQ(reply.json()["user"]["name"], "");
  EXPECT_EQ(reply.json()["user"]["emailVerified"], true);
}

TEST_F(SignInTest, WrongExpiredAndExhaustedCodesAreRefused) {
  const std::string email = "member@studio-north.test";
  // Each case makes wrong_tries failing attempts, lets wait milliseconds pass, then makes one last
  // attempt that must give status and code.
  struct Case {
    const char* name;
    int wrong_tries;
    Millis wait;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"wrong code", 0, 0, 400, "INVALID_OTP"},  // the wrong code itself is the failing try
      {"expired", 0, 301'000, 400, "OTP_EXPIRED"},
      {"exhausted after three wrong tries", 3, 0, 403, "TOO_MANY_ATTEMPTS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->advance_clock(10 * 60 * 1000);  // out of the sending limit's window
    ASSERT_EQ(send_code(email).status, 200);
    const std::string code = server_->latest_code(email);
    for (int i = 0; i < c.wrong_tries; ++i) {
      EXPECT_EQ(verify(email, wrong(code)).json()["code"], "INVALID_OTP");
    }
    server_->advance_clock(c.wait);
    // Only the first case ends with a wrong code; the other two send the right one, so they are
    // refused for age or for too many tries. The expected code is wrapped in std::string to
    // compare text and not pointers.
    const auto reply = verify(email, std::string(c.code) == "INVALID_OTP" ? wrong(code) : code);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.json()["code"], c.code);
    EXPECT_TRUE(reply.header("set-auth-token").empty());
  }
  // The exhausted code was voided: even the right one no longer works.
  EXPECT_EQ(verify(email, server_->latest_code(email)).json()["code"], "INVALID_OTP");
}

TEST_F(SignInTest, ANewCodeVoidsThePreviousOne) {
  const std::string email = "client@acme.test";
  send_code(email);
  const auto first = server_->latest_code(email);
  send_code(email);
  const auto second = server_->latest_code(email);
  // Two random codes can come out the same, and then the first would rightly be accepted. The
  // check is skipped in that case.
  if (first != second) {
    EXPECT_EQ(verify(email, first).json()["code"], "INVALID_OTP");
  }
  // The failed try with the old code must not harm the new one.
  EXPECT_EQ(verify(email, second).status, 200);
}

TEST_F(SignInTest, BadAddressesAndNoCodeAreRefused) {
  for (const char* address :
       {"no-at-sign", "a@b", "two@@example.test", "sp ace@example.test", ""}) {
    const auto reply = send_code(address);
    EXPECT_EQ(reply.status, 400) << address;
    EXPECT_EQ(reply.json()["code"], "INVALID_EMAIL") << address;
  }
  // With no code outstanding, the reply is the same as for a wrong code.
  EXPECT_EQ(verify("nobody@vellumdesk.test", "123456").json()["code"], "INVALID_OTP");
}

TEST_F(SignInTest, SendingIsRateLimitedPerAddress) {
  const std::string email = "client@bloom.test";
  // Moves any earlier sends to this address out of the window, so the full allowance of five is
  // available and the sixth send is the one refused.
  server_->advance_clock(10 * 60 * 1000);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(send_code(email).status, 200) << i;
  const auto refused = send_code(email);
  EXPECT_EQ(refused.status, 429);
  EXPECT_TRUE(refused.json().contains("message"));
  // The wait is in whole seconds and can be no longer than the window, 600 seconds. A missing
  // header makes stoi throw, which fails the test.
  const int retry_after = std::stoi(refused.header("X-Retry-After"));
  EXPECT_GT(retry_after, 0);
  EXPECT_LE(retry_after, 600);
  EXPECT_EQ(send_code("freelancer@vellumdesk.test").status, 200) << "other addresses go on";
}

TEST_F(SignInTest, CodesAreMailedToTheOutboxNewestFirstAndNotStoredInTheClear) {
  send_code("nobody@vellumdesk.test");
  // The same path gives JSON or a web page depending on the Accept header; the request further
  // down leaves it out and gets HTML.
  Call call{.path = "/dev/outbox"};
  call.headers.emplace("Accept", "application/json");
  const auto list = server_->send(call).json();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0]["to"], "nobody@vellumdesk.test");
  EXPECT_EQ(list[0]["subject"], "Your Vellumdesk sign-in code");
  for (const char* key : {"to", "subject", "text", "createdAt"}) EXPECT_TRUE(list[0].contains(key));
  // Equal times are allowed, since two mails can be sent within the same millisecond.
  EXPECT_GE(list[0]["createdAt"].get<std::string>(),
            list[list.size() - 1]["createdAt"].get<std::string>());

  const auto html = server_->send(Call{.path = "/dev/outbox"});
  EXPECT_NE(html.header("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(html.body.find("nobody@vellumdesk.test"), std::string::npos);

  const std::string code = server_->latest_code("nobody@vellumdesk.test");
  db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
  // Joining the two columns lets one search per row show that the code appears in neither.
  auto& rows = db.query("SELECT identifier || code_hash FROM verification_codes");
  int stored = 0;
  while (rows.step()) {
    ++stored;
    EXPECT_EQ(rows.text(0).find(code), std::string::npos);
  }
  // Without this, an empty table would pass the loop above without checking anything.
  EXPECT_GT(stored, 0);

  // The outbox lives on the app host only.
  EXPECT_EQ(server_->send(Call{.host_label = "studio-north", .path = "/dev/outbox"}).status, 404);
}

}  // namespace
}  // namespace vellumdesk::testing
