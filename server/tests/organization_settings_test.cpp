/*
 * Sends an organisation's settings calls through a test server: reading it, changing its name and
 * slug, and asking for more storage. The host label of a call picks the organisation and the
 * bearer token picks the caller, so once the slug has changed the same token has to be sent to the
 * new label. Each test has its own server, because renames and pending requests would otherwise
 * leak into the next. Refusals are mostly checked by the error code in the JSON body.
 */
#include <gtest/gtest.h>

#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

// The long long factor keeps the product in 64 bits, so 10 * kGiB is 10737418240 and does not
// overflow an int.
constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

class OrganizationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>();
    admin_ = server_->sign_in("admin@studio-north.test");
  }

  // A null body sends no body at all, which is not the same as Json::object(), sent as "{}". The
  // label defaults to the signed-in admin's organisation, so tests name one only to reach another
  // host.
  Reply call(const std::string& method, const std::string& path, const std::string& token,
             const Json& body = nullptr, const std::string& label = "studio-north") {
    Call c{.method = method, .host_label = label, .path = path};
    if (!body.is_null()) c.body = body.dump();
    c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // An object without an error falls through both defaults to null, which equals no code, so the
  // comparison fails with a readable message instead of throwing.
  static Json error_of(const Reply& reply) {
    return reply.json().value("error", Json::object()).value("code", Json());
  }

  std::unique_ptr<TestServer> server_;
  std::string admin_;
};

TEST_F(OrganizationSettingsTest, OnlyAdminsReadAndChangeTheirOrganisation) {
  const auto organization = call("GET", "/api/portal/organization", admin_);
  ASSERT_EQ(organization.status, 200) << organization.body;
  EXPECT_EQ(organization.json()["name"], "Studio North");
  EXPECT_EQ(organization.json()["slug"], "studio-north");
  EXPECT_EQ(organization.json()["storageLimitBytes"], 10 * kGiB);
  EXPECT_EQ(organization.json()["hasPendingStorageIncreaseRequest"], false);
  EXPECT_TRUE(organization.json()["storageUsageBytes"].is_number_integer());

  // Being signed in is not enough. The name and slug sent below are acceptable in themselves, so
  // the refusal has to come from the caller's role and not from the input.
  for (const char* email : {"member@studio-north.test", "client@acme.test"}) {
    const std::string token = server_->sign_in(email);
    EXPECT_EQ(error_of(call("GET", "/api/portal/organization", token)), "forbidden") << email;
    EXPECT_EQ(error_of(call("PATCH", "/api/portal/organization", token,
                            {{"name", "Mine Now"}, {"slug", "mine-now"}})),
              "forbidden")
        << email;
    EXPECT_EQ(error_of(call("POST", "/api/portal/organization/storage-increase-request", token,
                            Json::object())),
              "forbidden")
        << email;
  }
  // An admin of another organisation is no admin here.
  const std::string other = server_->sign_in("freelancer@vellumdesk.test");
  EXPECT_EQ(error_of(call("GET", "/api/portal/organization", other)), "forbidden");
  // The same token works at its own organisation's host, which shows that the refusal above is
  // about the organisation asked for and not about the session.
  EXPECT_EQ(
      call("GET", "/api/portal/organization", other, nullptr, "harbour-lights").json()["slug"],
      "harbour-lights");
}

TEST_F(OrganizationSettingsTest, SlugRulesAndTheMoveToTheNewHost) {
  struct Case {
    Json body;
    const char* code;
  };
  // Each row breaks one rule. "app" counts as taken although it is a host of the service and not
  // an organisation's slug, and a slug left out is invalid input, unlike an empty one, which is an
  // invalid slug.
  const std::vector<Case> cases = {
      {{{"name", " "}, {"slug", "studio-north"}}, "invalid_name"},
      {{{"name", "Studio North"}, {"slug", "st"}}, "invalid_slug"},
      {{{"name", "Studio North"}, {"slug", "Studio-North"}}, "invalid_slug"},
      {{{"name", "Studio North"}, {"slug", "studio_north"}}, "invalid_slug"},
      {{{"name", "Studio North"}, {"slug", ""}}, "invalid_slug"},
      {{{"name", "Studio North"}, {"slug", "harbour-lights"}}, "slug_taken"},
      {{{"name", "Studio North"}, {"slug", "app"}}, "slug_taken"},
      {{{"name", "Studio North"}}, "invalid_input"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(call("PATCH", "/api/portal/organization", admin_, c.body)), c.code)
        << c.body.dump();
  }
  // Renaming alone keeps the host.
  ASSERT_EQ(call("PATCH", "/api/portal/organization", admin_,
                 {{"name", "  Studio North East "}, {"slug", "studio-north"}})
                .status,
            200);
  EXPECT_EQ(call("GET", "/api/portal/organization", admin_).json()["name"], "Studio North East");

  ASSERT_EQ(call("PATCH", "/api/portal/organization", admin_,
                 {{"name", "Studio South"}, {"slug", "studio-south"}})
                .status,
            200);
  // The call still goes to the old label, so the session is not what fails: the host no longer
  // leads to an organisation. The next call sends the same token to the new label and succeeds.
  EXPECT_EQ(error_of(call("GET", "/api/portal/me", admin_)), "organization_not_found");
  EXPECT_EQ(call("GET", "/api/portal/organization", admin_, nullptr, "studio-south").json()["slug"],
            "studio-south");
  // The old host is no trusted origin any more; the new one is.
  Call preflight{.method = "OPTIONS", .path = "/api/portal/me"};
  preflight.headers.emplace("Origin", server_->origin("studio-north"));
  preflight.headers.emplace("Access-Control-Request-Method", "GET");
  EXPECT_EQ(server_->send(preflight).header("Access-Control-Allow-Origin"), "");
  // The headers are assigned as a whole because emplace would not overwrite the Origin that is
  // already there.
  preflight.headers = {{"Origin", server_->origin("studio-south")},
                       {"Access-Control-Request-Method", "GET"}};
  EXPECT_EQ(server_->send(preflight).header("Access-Control-Allow-Origin"),
            server_->origin("studio-south"));
}

TEST_F(OrganizationSettingsTest, AStorageRequestIsPendingAndMailedToThePlatformAdministratorsOnce) {
  const std::string path = "/api/portal/organization/storage-increase-request";
  ASSERT_EQ(call("POST", path, admin_, Json::object()).status, 200);
  EXPECT_EQ(
      call("GET", "/api/portal/organization", admin_).json()["hasPendingStorageIncreaseRequest"],
      true);
  // Counts the administrator's messages afresh on every call by walking the whole outbox, and
  // checks along the way that each one names the organisation.
  auto requests = [&] {
    int count = 0;
    for (const auto& message : server_->outbox()) {
      if (message["to"] == "superadmin@vellumdesk.test") {
        ++count;
        EXPECT_NE(message["text"].get<std::string>().find("Studio North"), std::string::npos);
      }
    }
    return count;
  };
  EXPECT_EQ(requests(), 1);
  // Asking again while a request is pending still answers 200 but sends no second message, so the
  // count stays at 1.
  ASSERT_EQ(call("POST", path, admin_, Json::object()).status, 200);
  EXPECT_EQ(requests(), 1);

  // A new limit answers the request.
  const std::string superadmin = server_->sign_in("superadmin@vellumdesk.test");
  std::string id = call("GET", "/api/portal/organization", admin_).json()["id"];
  // Built by hand because call() would send it to the organisation's own host; this endpoint finds
  // the organisation by the id in its path.
  Call limit{.method = "PUT",
             .path = "/api/organizations/" + id + "/storage-limit",
             .body = Json({{"storageLimitBytes", 25 * kGiB}}).dump()};
  limit.headers.emplace("Authorization", bearer(superadmin));
  ASSERT_EQ(server_->send(limit).status, 200);
  const auto organization = call("GET", "/api/portal/organization", admin_).json();
  // Setting the limit is what clears the pending flag; no separate call closes the request.
  EXPECT_EQ(organization["hasPendingStorageIncreaseRequest"], false);
  EXPECT_EQ(organization["storageLimitBytes"], 25 * kGiB);
}

}  // namespace
}  // namespace vellumdesk::testing
