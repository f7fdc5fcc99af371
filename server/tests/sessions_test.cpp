#include "store/sessions.h"

#include <gtest/gtest.h>

#include "db/database.h"
#include "store/users.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

// 86,400,000 ms. The year used in the impersonation test comes to 31,536,000,000, which no longer
// fits in 32 bits.
constexpr Millis kDayMs = 24LL * 60 * 60 * 1000;

class SessionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() { delete server_; }

  static Reply session_by_bearer(const std::string& token) {
    return server_->get("/api/auth/get-session", token);
  }
  // Another cookie is put in front, so the server has to find the session cookie by name and not
  // by position.
  static Reply session_by_cookie(const std::string& token) {
    Call call{.path = "/api/auth/get-session"};
    call.headers.emplace("Cookie", "theme=dark; __Secure-vellumdesk.session_token=" + token);
    return server_->send(call);
  }

  static TestServer* server_;
};
TestServer* SessionsTest::server_ = nullptr;

TEST_F(SessionsTest, ASessionIsReadByBearerAndByCookie) {
  const auto token = server_->sign_in("admin@studio-north.test");
  // Both ways of sending the token must give the same answer, so the two replies run through the
  // same checks.
  for (const auto& reply : {session_by_bearer(token), session_by_cookie(token)}) {
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
    const auto body = reply.json();
    EXPECT_EQ(body["session"]["token"], token);
    EXPECT_EQ(body["user"]["email"], "admin@studio-north.test");
    EXPECT_TRUE(body["session"]["impersonatedBy"].is_null());
    EXPECT_EQ(body["session"]["expiresAt"].get<std::string>().back(), 'Z');
    // 24 characters ending in Z is the UTC form with milliseconds, such as
    // 2030-01-31T12:00:00.000Z. The fixed width is what lets the expiry test compare two of these
    // as plain strings.
    EXPECT_EQ(body["session"]["expiresAt"].get<std::string>().size(), 24u);
  }
  // An unknown token and a missing one are both answered with JSON null, not with an error.
  EXPECT_EQ(session_by_bearer("not-a-token").body, "null");
  EXPECT_EQ(server_->get("/api/auth/get-session").body, "null");
}

TEST_F(SessionsTest, SignOutEndsTheSessionAndExpiresTheCookie) {
  const auto token = server_->sign_in("member@studio-north.test");
  const auto reply = server_->post("/api/auth/sign-out", Json::object(), token);
  EXPECT_EQ(reply.json(), (Json{{"success", true}}));
  // Max-Age=0 tells the browser to drop the cookie at once. The check below makes sure the same
  // reply does not hand out a token again.
  EXPECT_NE(reply.header("Set-Cookie").find("Max-Age=0"), std::string::npos);
  EXPECT_TRUE(reply.header("set-auth-token").empty());
  EXPECT_EQ(session_by_bearer(token).body, "null");
  // Portal routes report the dead token as an error, where get-session just answers null.
  EXPECT_EQ(server_->get("/api/portal/me", token, "studio-north").json()["error"]["code"],
            "unauthorized");
}

TEST_F(SessionsTest, AnotherSessionCanBeListedAndRevokedButNotSomeoneElses) {
  const auto laptop = server_->sign_in("client@acme.test");
  const auto phone = server_->sign_in("client@acme.test");
  const auto stranger = server_->sign_in("client@bloom.test");

  const auto list = server_->get("/api/auth/list-sessions", laptop).json();
  ASSERT_EQ(list.size(), 2u);
  std::string phone_handle;
  for (const auto& session : list) {
    if (session["token"] != laptop) phone_handle = session["token"];
  }
  ASSERT_FALSE(phone_handle.empty());
  EXPECT_NE(phone_handle, phone) << "other sessions' tokens are never shown";

  // The stranger gets the same success reply as the owner, so the reply proves nothing by itself.
  // Only reading the phone's session afterwards shows whether it was revoked.
  EXPECT_EQ(server_->post("/api/auth/revoke-session", {{"token", phone_handle}}, stranger).json(),
            (Json{{"status", true}}));
  EXPECT_NE(session_by_bearer(phone).body, "null") << "a stranger cannot revoke it";

  EXPECT_EQ(server_->post("/api/auth/revoke-session", {{"token", phone_handle}}, laptop).json(),
            (Json{{"status", true}}));
  EXPECT_EQ(session_by_bearer(phone).body, "null");
  EXPECT_NE(session_by_bearer(laptop).body, "null");
  EXPECT_EQ(server_->get("/api/auth/list-sessions", laptop).json().size(), 1u);

  // Signed in after the phone was revoked, so there is again a second session for
  // revoke-other-sessions to end. The calling session must survive.
  const auto tablet = server_->sign_in("client@acme.test");
  EXPECT_EQ(server_->post("/api/auth/revoke-other-sessions", Json::object(), laptop).status, 200);
  EXPECT_EQ(session_by_bearer(tablet).body, "null");
  EXPECT_NE(session_by_bearer(laptop).body, "null");
}

TEST_F(SessionsTest, SessionsSlideAndExpire) {
  const auto token = server_->sign_in("freelancer@vellumdesk.test");
  const auto first = session_by_bearer(token);
  EXPECT_TRUE(first.header("set-auth-token").empty()) << "a fresh session is not extended";

  // Two days on, merely reading the session extends it: the token stays the same, is sent again in
  // set-auth-token, and the expiry moves later.
  server_->advance_clock(2 * kDayMs);
  const auto slid = session_by_bearer(token);
  EXPECT_EQ(slid.header("set-auth-token"), token);
  EXPECT_GT(slid.json()["session"]["expiresAt"].get<std::string>(),
            first.json()["session"]["expiresAt"].get<std::string>());

  // Day 10 counted from sign-in, eight days after the extension, is past the new expiry. The
  // server's clock stays ten days ahead for the tests that follow.
  server_->advance_clock(8 * kDayMs);
  EXPECT_EQ(session_by_bearer(token).body, "null");
}

TEST_F(SessionsTest, UpdateUserChangesOnlyTheGivenFields) {
  const auto token = server_->sign_in("nobody@vellumdesk.test");
  const auto reply =
      server_->post("/api/auth/update-user", {{"locale", "nl"}, {"theme", "dark"}}, token);
  ASSERT_EQ(reply.json(), (Json{{"status", true}}));
  EXPECT_EQ(reply.header("set-auth-token"), token);
  // Sends two other fields than the first update. The locale and theme set before must still be
  // there afterwards, which shows that fields left out are not reset.
  server_->post("/api/auth/update-user", {{"name", "Nora N."}, {"viewMode", "scroll"}}, token);
  const auto user = session_by_bearer(token).json()["user"];
  EXPECT_EQ(user["name"], "Nora N.");
  EXPECT_EQ(user["locale"], "nl");
  EXPECT_EQ(user["theme"], "dark");
  EXPECT_EQ(user["viewMode"], "scroll");

  // Each body is refused whole with status 400. The role row matters most: a user must not be able
  // to promote themselves, and the last check of the test confirms that the role is still "user".
  const std::pair<Json, const char*> refused[] = {
      {{{"name", 42}}, "VALIDATION_ERROR"},
      {{{"theme", "purple"}}, "VALIDATION_ERROR"},
      {{{"role", "superadmin"}}, "VALIDATION_ERROR"},
      {{{"email", "other@example.test"}}, "EMAIL_CAN_NOT_BE_UPDATED"},
      {Json::object(), "NO_FIELDS_TO_UPDATE"},
  };
  for (const auto& [body, code] : refused) {
    const auto answer = server_->post("/api/auth/update-user", body, token);
    EXPECT_EQ(answer.status, 400) << body;
    EXPECT_EQ(answer.json()["code"], code) << body;
  }
  EXPECT_EQ(server_->post("/api/auth/update-user", {{"name", "X"}}).status, 401);
  EXPECT_EQ(session_by_bearer(token).json()["user"]["role"], "user");
}

TEST_F(SessionsTest, OrganisationsAreListedAndOnlyOwnOnesCanBeActive) {
  const auto token = server_->sign_in("freelancer@vellumdesk.test");
  const auto list = server_->get("/api/auth/organization/list", token).json();
  ASSERT_EQ(list.size(), 2u);
  std::map<std::string, std::string> ids;
  // Keyed by slug, so the test does not depend on the order of the list.
  for (const auto& organization : list) ids[organization["slug"]] = organization["id"];
  ASSERT_TRUE(ids.contains("harbour-lights") && ids.contains("studio-north"));

  const auto active = server_->post("/api/auth/organization/set-active",
                                    {{"organizationId", ids["harbour-lights"]}}, token);
  EXPECT_EQ(active.json()["slug"], "harbour-lights");
  EXPECT_EQ(active.header("set-auth-token"), token);
  EXPECT_EQ(session_by_bearer(token).json()["session"]["activeOrganizationId"],
            ids["harbour-lights"]);

  const auto outsider = server_->sign_in("client@acme.test");
  EXPECT_EQ(server_->get("/api/auth/organization/list", server_->sign_in("nobody@vellumdesk.test"))
                .json(),
            Json::array());
  // A real organisation the user does not belong to and an id that does not exist get the same
  // reply, so the caller cannot tell them apart. An unknown slug, tried below, has a code of its
  // own.
  for (const std::string& id : {ids["harbour-lights"], std::string("no-such-organisation")}) {
    const auto refused =
        server_->post("/api/auth/organization/set-active", {{"organizationId", id}}, outsider);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json()["code"], "USER_IS_NOT_A_MEMBER_OF_THE_ORGANIZATION");
  }
  const auto unknown_slug = server_->post("/api/auth/organization/set-active",
                                          {{"organizationSlug", "no-such-slug"}}, outsider);
  EXPECT_EQ(unknown_slug.json()["code"], "ORGANIZATION_NOT_FOUND");
  // None of the refused attempts may leave an active organisation behind.
  EXPECT_TRUE(session_by_bearer(outsider).json()["session"]["activeOrganizationId"].is_null());
}

TEST_F(SessionsTest, EmailChangesByACodeSentToTheNewAddress) {
  const auto token = server_->sign_in("member@studio-north.test");
  // A taken address answers as a free one does; no code goes out for it.
  EXPECT_EQ(server_
                ->post("/api/auth/email-otp/request-email-change",
                       {{"newEmail", "admin@studio-north.test"}}, token)
                .json(),
            (Json{{"success", true}}));
  ASSERT_EQ(server_
                ->post("/api/auth/email-otp/request-email-change",
                       {{"newEmail", "milo@studio-north.test"}}, token)
                .status,
            200);
  // The code is read from the new address's mail, since being able to read it there is what proves
  // the address belongs to the user.
  const auto code = server_->latest_code("milo@studio-north.test");
  EXPECT_EQ(server_
                ->post("/api/auth/email-otp/change-email",
                       {{"newEmail", "milo@studio-north.test"},
                        {"otp", code == "000000" ? "111111" : "000000"}},
                       token)
                .json()["code"],
            "INVALID_OTP");
  const auto changed =
      server_->post("/api/auth/email-otp/change-email",
                    {{"newEmail", "milo@studio-north.test"}, {"otp", code}}, token);
  ASSERT_EQ(changed.status, 200) << changed.body;
  EXPECT_EQ(changed.header("set-auth-token"), token);
  EXPECT_EQ(session_by_bearer(token).json()["user"]["email"], "milo@studio-north.test");
  // The membership belongs to the user and not to the address, so the role survives the change. On
  // the suite's server the user keeps the new address from here on.
  EXPECT_EQ(server_->get("/api/portal/me", token, "studio-north").json()["role"], "member");
}

TEST_F(SessionsTest, StoppingAnImpersonationReturnsTheAdministratorsSession) {
  const auto admin_token = server_->sign_in("superadmin@vellumdesk.test");
  const auto admin_session = session_by_bearer(admin_token).json()["session"];
  EXPECT_EQ(session_by_bearer(admin_token).json()["user"]["role"], "superadmin");

  std::string impersonation_token;
  {
    // The impersonation session is written straight into the store, with the administrator's user
    // id and session id as the way back. The block closes this connection before the next requests
    // go out.
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    sessions::NewSession fields;
    fields.user_id = users::find_by_email(db, "admin@studio-north.test")->id;
    // A year is far more than the ten days by which the expiry test moves the server's clock, so
    // the session is still valid here.
    fields.expires_at = system_now() + 365 * kDayMs;
    fields.impersonated_by = admin_session["userId"].get<std::string>();
    fields.impersonator_session_id = admin_session["id"].get<std::string>();
    impersonation_token = sessions::create(db, fields, system_now()).token;
  }
  // The administrator's own session impersonates nobody, so there is nothing to stop.
  EXPECT_EQ(server_->post("/api/auth/admin/stop-impersonating", Json::object(), admin_token).status,
            400);

  const auto stopped =
      server_->post("/api/auth/admin/stop-impersonating", Json::object(), impersonation_token);
  ASSERT_EQ(stopped.status, 200) << stopped.body;
  // The session must be the same one as before, by its id. Its token is taken from the reply and
  // not assumed to equal admin_token.
  const auto handed_back = stopped.header("set-auth-token");
  EXPECT_EQ(stopped.json()["user"]["email"], "superadmin@vellumdesk.test");
  EXPECT_EQ(stopped.json()["session"]["id"], admin_session["id"]);
  EXPECT_EQ(stopped.json()["session"]["token"], handed_back);
  EXPECT_EQ(session_by_bearer(handed_back).json()["user"]["role"], "superadmin");
  // Stopping also ends the impersonation session, so its token cannot be used again.
  EXPECT_EQ(session_by_bearer(impersonation_token).body, "null");
}

}  // namespace
}  // namespace vellumdesk::testing
