/*
 * Sends malformed, misdirected and oversized requests to a real test server and checks the form of
 * each refusal. Auth endpoints answer with a code at the top level, portal endpoints with an error
 * object that holds a code and nothing else. One server and one admin token are shared by the
 * suite, and every test ends with a normal request to show that the server still works.
 */
#include <gtest/gtest.h>

#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

class BadInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    token_ = server_->sign_in("admin@studio-north.test");
  }
  static void TearDownTestSuite() { delete server_; }

  // Looks at the role and not just at a reply, so the session and the portal data behind it must
  // still be readable.
  static void expect_still_serving() {
    EXPECT_EQ(server_->get("/api/portal/me", token_, "studio-north").json()["role"], "admin");
  }

  static TestServer* server_;
  static std::string token_;
};
TestServer* BadInputTest::server_ = nullptr;
std::string BadInputTest::token_;

// Tells three kinds of failure apart: a body that cannot be parsed gives BAD_REQUEST, valid JSON
// of the wrong shape gives VALIDATION_ERROR, and another content type is refused with 415. A known
// path called with the wrong method answers 404, just like an unknown one.
TEST_F(BadInputTest, AuthenticationEndpointsNameWhatIsWrong) {
  struct Case {
    const char* name;
    std::string path;
    std::string body;
    std::string content_type;
    int status;
    const char* code;
  };
  const std::string otp = "/api/auth/email-otp/send-verification-otp";
  const Case cases[] = {
      {"malformed JSON", otp, R"({"email": "a@b.test",)", "application/json", 400, "BAD_REQUEST"},
      {"not JSON at all", otp, "email=a@b.test", "application/x-www-form-urlencoded", 415,
       "UNSUPPORTED_MEDIA_TYPE"},
      {"a JSON array", otp, "[]", "application/json", 400, "VALIDATION_ERROR"},
      {"email of the wrong type", otp, R"({"email": 5, "type": "sign-in"})", "application/json",
       400, "VALIDATION_ERROR"},
      {"missing type", otp, R"({"email": "a@b.test"})", "application/json", 400,
       "VALIDATION_ERROR"},
      {"unknown type", otp, R"({"email": "a@b.test", "type": "magic"})", "application/json", 400,
       "VALIDATION_ERROR"},
      {"otp of the wrong type", "/api/auth/sign-in/email-otp",
       R"({"email": "a@b.test", "otp": 123456})", "application/json", 400, "VALIDATION_ERROR"},
      {"unknown path", "/api/auth/sign-in/password", "{}", "application/json", 404, "NOT_FOUND"},
      {"wrong method", "/api/auth/list-sessions", "{}", "application/json", 404, "NOT_FOUND"},
  };
  for (const auto& c : cases) {
    // A valid token goes with every case, so no refusal can be put down to a missing session.
    const auto reply = server_->send(Call{.method = "POST",
                                          .path = c.path,
                                          .body = c.body,
                                          .content_type = c.content_type,
                                          .headers = {{"Authorization", bearer(token_)}}});
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    EXPECT_EQ(reply.json()["code"], c.code) << c.name;
  }
  // Sent without a token: the parse error must be reported to callers who are not signed in as
  // well.
  const auto malformed = server_->send(Call{.method = "POST", .path = otp, .body = "{"});
  EXPECT_EQ(malformed.json()["message"], "Invalid JSON in request body");
  expect_still_serving();
}

// A wrong method on an existing path gives the same not_found as a path that does not exist.
TEST_F(BadInputTest, PortalFailuresAreAnErrorCodeAndNothingElse) {
  struct Case {
    const char* name;
    std::string method;
    std::string path;
    std::string body;
    const char* code;
  };
  const Case cases[] = {
      {"unknown path", "GET", "/api/portal/nothing-here", "", "not_found"},
      {"unknown top-level path", "GET", "/api/whatever", "", "not_found"},
      {"wrong method", "DELETE", "/api/portal/me", "", "not_found"},
  };
  for (const auto& c : cases) {
    const auto reply = server_->send(Call{.method = c.method,
                                          .host_label = "studio-north",
                                          .path = c.path,
                                          .body = c.body,
                                          .headers = {{"Authorization", bearer(token_)}}});
    // Compares the whole body, so an added field such as a message or a detail makes the test
    // fail.
    EXPECT_EQ(reply.json(), (Json{{"error", {{"code", c.code}}}})) << c.name;
  }
  expect_still_serving();
}

// Covers both ways a client can send a body: with a length, where the size is known from the head,
// and chunked, where the server finds out only while reading.
TEST_F(BadInputTest, OversizedBodiesGetAClearErrorAndTheServerCarriesOn) {
  // 104,857,600 bytes.
  constexpr std::size_t kHundredMegabytes = 100u * 1024 * 1024;
  struct Case {
    const char* name;
    std::string path;
    std::size_t bytes;
    bool chunked;
  };
  const Case cases[] = {
      {"100 MB with a length, auth", "/api/auth/sign-in/email-otp", kHundredMegabytes, false},
      {"100 MB with a length, portal", "/api/portal/me", kHundredMegabytes, false},
      {"100 MB chunked, auth", "/api/auth/sign-in/email-otp", kHundredMegabytes, true},
      {"2 MB chunked, portal", "/api/portal/me", 2u * 1024 * 1024, true},
  };
  for (const auto& c : cases) {
    // The last argument chooses chunked sending in place of a declared length.
    const auto reply = server_->post_large(c.path, c.bytes, c.chunked);
    // Status 0 means that no answer was read. It is accepted for chunked bodies only; with a
    // declared length the client must see the 413.
    if (c.chunked && reply.status == 0) {
      // The server stops reading at the cap and closes; a client still sending a long
      // stream sees the connection end before it reads the answer.
      continue;
    }
    EXPECT_EQ(reply.status, 413) << c.name << ": " << reply.body;
    // The status is the same for both groups, but the body follows the form of the endpoint that
    // was called.
    if (c.path.starts_with("/api/auth")) {
      EXPECT_EQ(reply.json()["code"], "PAYLOAD_TOO_LARGE") << c.name;
    } else {
      EXPECT_EQ(reply.json(), (Json{{"error", {{"code", "invalid_input"}}}})) << c.name;
    }
  }
  // Also covers the chunked cases that were skipped above: even if no answer was read there, the
  // server must still serve the next request.
  expect_still_serving();
}

}  // namespace
}  // namespace vellumdesk::testing
