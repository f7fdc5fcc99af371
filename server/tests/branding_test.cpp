/*
 * Drives the portal's branding endpoints against a test server: the brand colour, and a logo that
 * goes up in three steps, a ticket, the bytes to storage and a confirmation. Every test starts its
 * own server in SetUp, so no colour or logo carries over between them. The JSON of the ticket
 * links the steps: put takes its URL and content type, confirm its storage key. Results are then
 * read back through the branding record and through the logo's own URL.
 */
#include <gtest/gtest.h>

#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

constexpr const char* kOrg = "studio-north";
constexpr const char* kSvg = "image/svg+xml";

class BrandingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>();
    admin_ = server_->sign_in("admin@studio-north.test");
  }

  // An empty token sends no Authorization header at all, which is how the logo is fetched by
  // someone not signed in. A null body is left out of the call.
  Reply call(const std::string& method, const std::string& path, const std::string& token,
             const Json& body = nullptr) {
    Call c{.method = method, .host_label = kOrg, .path = path};
    if (!body.is_null()) c.body = body.dump();
    if (!token.empty()) c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  static Json error_of(const Reply& reply) {
    return reply.json().value("error", Json::object()).value("code", Json());
  }
  // Cuts scheme and host off, since Call names the host by its label. The search for the path's
  // slash starts past the two of the scheme: in a URL that begins with https the mark is at 5 and
  // the search begins at 8, the first letter of the host.
  static std::string after_host(const std::string& url) {
    const auto scheme = url.find("://");
    return url.substr(url.find('/', scheme + 3));
  }
  Json branding() { return call("GET", "/api/portal/branding", admin_).json(); }

  Json ticket(const std::string& file_name = "logo.svg", const std::string& type = kSvg) {
    return call("POST", "/api/portal/branding/logo/upload-url", admin_,
                {{"contentType", type}, {"fileName", file_name}})
        .json();
  }
  // Carries no token: the request has only the ticket's URL to admit it. The content type is the
  // one the ticket names, not the constant.
  Reply put(const Json& ticket, const std::string& bytes) {
    Call c{.method = "PUT",
           .host_label = kOrg,
           .path = after_host(ticket["uploadUrl"]),
           .body = bytes,
           .content_type = ticket["headers"]["Content-Type"]};
    return server_->send(c);
  }
  Reply confirm(const Json& ticket, const std::string& file_name = "logo.svg") {
    return call(
        "POST", "/api/portal/branding/logo/upload-confirm", admin_,
        {{"contentType", kSvg}, {"fileName", file_name}, {"storageKey", ticket["storageKey"]}});
  }
  // Uploads a logo the way the page does: ticket, bytes to storage, confirmation.
  Reply upload(const std::string& svg, const std::string& file_name = "logo.svg") {
    const Json t = ticket(file_name);
    const Reply sent = put(t, svg);
    // A failed transfer answers in place of the confirmation, so the caller sees the step that
    // went wrong.
    if (sent.status != 200) return sent;
    return confirm(t, file_name);
  }
  // Asks for the current URL first, so it follows a replacement. It needs a logo to be set: a null
  // URL does not convert to a string.
  Reply logo() { return call("GET", after_host(branding()["logoUrl"]), ""); }

  std::unique_ptr<TestServer> server_;
  std::string admin_;
};

TEST_F(BrandingTest, BrandColourRules) {
  struct Case {
    Json color;
    const char* code;  // nullptr: accepted
  };
  // The accepted colours come first and the upper-case one last among them, because the check
  // after the loop expects it to have outlived the refusals. A wrong string gives invalid_color, a
  // value that is no string invalid_input.
  const std::vector<Case> cases = {
      {"#3d00a6", nullptr},        {"#3D00A6", nullptr},          {"3D00A6", "invalid_color"},
      {"#3D00A", "invalid_color"}, {"#3D00A6F", "invalid_color"}, {"#GG00A6", "invalid_color"},
      {"", "invalid_color"},       {" #3D00A6", "invalid_color"}, {42, "invalid_input"},
  };
  for (const auto& c : cases) {
    const auto reply = call("PATCH", "/api/portal/branding", admin_, {{"primaryColor", c.color}});
    if (c.code) {
      EXPECT_EQ(error_of(reply), c.code) << c.color.dump();
    } else {
      EXPECT_EQ(reply.status, 200) << c.color.dump() << reply.body;
      EXPECT_EQ(branding()["primaryColor"], c.color);
    }
  }
  // A refused colour leaves the stored one.
  EXPECT_EQ(branding()["primaryColor"], "#3D00A6");

  const std::string member = server_->sign_in("member@studio-north.test");
  EXPECT_EQ(error_of(call("PATCH", "/api/portal/branding", member, {{"primaryColor", "#000000"}})),
            "forbidden");
  // Everyone in the portal reads the branding, for its colours.
  EXPECT_EQ(call("GET", "/api/portal/branding", member).json()["primaryColor"], "#3D00A6");
}

TEST_F(BrandingTest, AHostileLogoIsStoredSanitisedAndServedInert) {
  // The svg delimiter is needed because the text holds a bracket followed by a quote, as after
  // alert(1, which would end a plain raw string. One harmless rect stands among the parts that
  // must go.
  const std::string hostile =
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg"
      R"svg(onload="alert(1)" viewBox="0 0 10 10"><script>alert(2)</script>)svg"
      R"svg(<rect width="10" height="10" fill="#3d00a6"/><a xlink:href="javascript:alert(3)"><circle r="2"/></a>)svg"
      R"svg(<image href="https://tracker.example/pixel.png"/>)svg"
      R"svg(<foreignObject><div xmlns="http://www.w3.org/1999/xhtml">x</div></foreignObject></svg>)svg";
  ASSERT_EQ(upload(hostile, "mark.svg").status, 200);
  const Json record = branding();
  EXPECT_EQ(record["logoFileName"], "mark.svg");
  ASSERT_TRUE(record["logoUrl"].is_string());

  const Reply served = logo();
  ASSERT_EQ(served.status, 200) << served.body;
  EXPECT_EQ(served.header("Content-Type"), kSvg);
  EXPECT_EQ(served.header("X-Content-Type-Options"), "nosniff");
  EXPECT_NE(served.header("Content-Security-Policy").find("sandbox"), std::string::npos);
  EXPECT_NE(served.header("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  // The harmless shape must survive, or dropping the whole drawing would pass too.
  EXPECT_NE(served.body.find("<rect"), std::string::npos);
  for (const char* gone : {"script", "onload", "javascript:", "tracker.example", "foreignObject"}) {
    EXPECT_EQ(served.body.find(gone), std::string::npos) << gone;
  }
}

TEST_F(BrandingTest, ReplacingAndRemovingTheLogo) {
  ASSERT_EQ(upload(R"svg(<svg xmlns="http://www.w3.org/2000/svg"><circle r="1"/></svg>)svg").status,
            200);
  const std::string first_url = branding()["logoUrl"];
  ASSERT_EQ(
      upload(R"svg(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1"/></svg>)svg", "new.svg")
          .status,
      200);
  EXPECT_NE(branding()["logoUrl"], first_url);
  EXPECT_NE(logo().body.find("<rect"), std::string::npos);

  const std::string member = server_->sign_in("member@studio-north.test");
  EXPECT_EQ(error_of(call("DELETE", "/api/portal/branding/logo", member)), "forbidden");
  ASSERT_EQ(call("DELETE", "/api/portal/branding/logo", admin_).status, 200);
  EXPECT_TRUE(branding()["logoUrl"].is_null());
  EXPECT_TRUE(branding()["logoFileName"].is_null());
  // Asked for by its path, since logo() needs a URL that the record no longer has.
  EXPECT_EQ(call("GET", "/api/portal/branding/logo", "").status, 404);
}

TEST_F(BrandingTest, RefusedLogosLeaveTheBrandingAsItWas) {
  ASSERT_EQ(upload(R"svg(<svg xmlns="http://www.w3.org/2000/svg"><circle r="1"/></svg>)svg").status,
            200);
  const Json before = branding();

  EXPECT_EQ(error_of(call("POST", "/api/portal/branding/logo/upload-url", admin_,
                          {{"contentType", "image/png"}, {"fileName", "logo.png"}})),
            "unsupported_file_type");
  EXPECT_EQ(error_of(upload("<svg><unclosed></svg>")), "unsafe_svg_content");
  EXPECT_EQ(error_of(upload(R"svg(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY x "y">]>)svg"
                            R"svg(<svg xmlns="http://www.w3.org/2000/svg">&x;</svg>)svg")),
            "unsafe_svg_content");

  // The storage service takes no more than the limit for a logo.
  const std::string head = R"svg(<svg xmlns="http://www.w3.org/2000/svg">)svg";
  const std::string tail = "</svg>";
  // Spaces between the tags bring the text to an exact size: the head has 40 characters and the
  // tail 6, so 99,955 spaces make 100,001.
  const std::string over_limit =
      head + std::string(100'001 - head.size() - tail.size(), ' ') + tail;
  ASSERT_EQ(over_limit.size(), 100'001u);
  const Json too_large = ticket();
  EXPECT_EQ(put(too_large, over_limit).status, 413);
  // Storage kept nothing of the refused bytes, so there is no upload to confirm.
  EXPECT_EQ(error_of(confirm(too_large)), "upload_not_found");

  // A logo ticket is no file ticket, and a ticket confirms once.
  const Json t = ticket();
  ASSERT_EQ(put(t, R"svg(<svg xmlns="http://www.w3.org/2000/svg"/>)svg").status, 200);
  // Neither this nor the next refusal may use the ticket up, as it is confirmed for real further
  // down.
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", admin_,
                          {{"contentType", kSvg},
                           {"fileName", "logo.svg"},
                           {"fileId", "f"},
                           {"fileVersionId", "v"},
                           {"storageKey", t["storageKey"]}})),
            "upload_not_found");
  EXPECT_EQ(error_of(call("POST", "/api/portal/branding/logo/upload-confirm", admin_,
                          {{"contentType", "image/png"},
                           {"fileName", "logo.svg"},
                           {"storageKey", t["storageKey"]}})),
            "content_type_mismatch");
  // Must come before the confirmation below, which replaces the logo and so changes the record.
  EXPECT_EQ(branding(), before);
  ASSERT_EQ(confirm(t).status, 200);
  EXPECT_EQ(error_of(confirm(t)), "upload_not_found");

  // Exactly at the limit is taken.
  const std::string at_limit = head + std::string(100'000 - head.size() - tail.size(), ' ') + tail;
  EXPECT_EQ(upload(at_limit).status, 200);
}

}  // namespace
}  // namespace vellumdesk::testing
