/*
 * Drives the platform administrator's calls on organisations: creating, renaming, changing owners,
 * setting storage limits, deleting and impersonating. One server and its data serve the whole
 * suite, so the tests that create organisations use slugs of their own. superadmin_ is shared as
 * well: stopping an impersonation answers a fresh administrator token, and the test that stops one
 * must store it for the tests after it. Where HTTP replies do not show enough, the tests open the
 * server's database and blob store directly.
 */
#include <gtest/gtest.h>

#include "db/database.h"
#include "object_storage/blob_store.h"
#include "store/impersonations.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

// With the long long factor, 25 * kGiB is worked out in 64 bits as 26843545600.
constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

class PlatformTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    superadmin_ = server_->sign_in("superadmin@vellumdesk.test");
  }
  static void TearDownTestSuite() { delete server_; }

  // An empty token leaves the Authorization header off, which is how a test calls as nobody. The
  // label defaults to the app's host; calls on an organisation's own portal have to name its slug.
  static Reply call(const std::string& method, const std::string& path, const std::string& token,
                    const Json& body = nullptr, const std::string& label = "app") {
    Call c{.method = method, .host_label = label, .path = path};
    if (!body.is_null()) c.body = body.dump();
    if (!token.empty()) c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // The organisation list answers an array, on which value() would throw, so anything but an
  // object counts as having no error code.
  static Json error_of(const Reply& reply) {
    return reply.json().is_object()
               ? reply.json().value("error", Json::object()).value("code", Json())
               : Json();
  }
  // Goes through the public listing, so superadmin_ must hold a live token. No match gives null,
  // which the tests use to show that an organisation does not exist.
  static Json find_by_slug(const std::string& slug) {
    for (const auto& row : call("GET", "/api/organizations", superadmin_).json()) {
      if (row["slug"] == slug) return row;
    }
    return nullptr;
  }
  // Creates an organisation whose founder is the address, and answers its id.
  static std::string create(const std::string& name, const std::string& slug,
                            const std::string& founder) {
    const auto reply = call("POST", "/api/organizations", superadmin_,
                            {{"name", name}, {"slug", slug}, {"founderEmail", founder}});
    // An ASSERT cannot be used here, because it returns without a value and this function answers
    // a string. A reply without an id gives the caller an empty one.
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.json().value("id", "");
  }
  // Compares addresses exactly, so callers must pass the stored, lower-case form. Messages keep
  // the order of the outbox.
  static Json messages_to(const std::string& address) {
    Json out = Json::array();
    for (const auto& message : server_->outbox()) {
      if (message["to"] == address) out.push_back(message);
    }
    return out;
  }

  static TestServer* server_;
  static std::string superadmin_;
};
TestServer* PlatformTest::server_ = nullptr;
std::string PlatformTest::superadmin_;

TEST_F(PlatformTest, OnlyAPlatformAdministratorInTheirOwnSessionMayCallAnyPlatformEndpoint) {
  const std::string studio = find_by_slug("studio-north")["id"];
  const std::string org = "/api/organizations/" + studio;
  struct Endpoint {
    const char* method;
    std::string path;
    Json body;
  };
  // The bodies are acceptable, so a call that slipped past the access check would really change
  // something and show up in the checks after the loops.
  const std::vector<Endpoint> endpoints = {
      {"GET", "/api/organizations", nullptr},
      {"POST",
       "/api/organizations",
       {{"name", "Sneaky"}, {"slug", "sneaky"}, {"founderEmail", "x@sneaky.test"}}},
      {"GET", org, nullptr},
      {"PATCH", org, {{"name", "Taken Over"}, {"slug", "taken-over"}}},
      {"DELETE", org, nullptr},
      {"PUT", org + "/owner", {{"email", "thief@evil.test"}}},
      {"POST", org + "/invite-admin", Json::object()},
      {"PUT", org + "/storage-limit", {{"storageLimitBytes", 1}}},
      {"POST", org + "/impersonate", Json::object()},
  };
  // This has to happen before the table of callers is built, since one row needs the token of an
  // administrator acting as somebody else.
  const auto impersonation = call("POST", org + "/impersonate", superadmin_, Json::object());
  ASSERT_EQ(impersonation.status, 200) << impersonation.body;
  const std::string impersonation_token = impersonation.header("set-auth-token");
  struct Caller {
    const char* who;
    std::string token;
    int status;
    const char* code;
  };
  // Without a valid session the answer is 401; with one that lacks the right it is 403. The last
  // row shows that an impersonating session has only the rights of the user it acts as, even
  // though an administrator started it.
  const std::vector<Caller> callers = {
      {"nobody signed in", "", 401, "unauthorized"},
      {"an unknown token", "not-a-token", 401, "unauthorized"},
      {"an organisation admin", server_->sign_in("admin@studio-north.test"), 403, "forbidden"},
      {"a member", server_->sign_in("member@studio-north.test"), 403, "forbidden"},
      {"a client user", server_->sign_in("client@acme.test"), 403, "forbidden"},
      {"a user of no organisation", server_->sign_in("nobody@vellumdesk.test"), 403, "forbidden"},
      {"a platform administrator acting as an admin", impersonation_token, 403, "forbidden"},
  };
  // Seven callers times nine endpoints make 63 refusals, with the status and the code checked on
  // each.
  for (const auto& caller : callers) {
    for (const auto& endpoint : endpoints) {
      const auto reply = call(endpoint.method, endpoint.path, caller.token, endpoint.body);
      EXPECT_EQ(reply.status, caller.status)
          << caller.who << ": " << endpoint.method << " " << endpoint.path;
      EXPECT_EQ(error_of(reply), caller.code) << caller.who << ": " << endpoint.path;
    }
  }
  // Nothing was changed by any of them.
  const auto after = find_by_slug("studio-north");
  EXPECT_EQ(after["name"], "Studio North");
  EXPECT_EQ(after["ownerEmail"], "admin@studio-north.test");
  EXPECT_EQ(after["storageLimitOverrideBytes"], nullptr);
  EXPECT_TRUE(find_by_slug("sneaky").is_null());
  // Stopping hands the administrator's session back under a fresh token.
  superadmin_ =
      server_->post("/api/auth/admin/stop-impersonating", Json::object(), impersonation_token)
          .header("set-auth-token");
  // Later tests sign their calls with this token, so an empty one has to stop the test here.
  ASSERT_FALSE(superadmin_.empty());
}

TEST_F(PlatformTest, CreatingRefusesBadNamesSlugsAndAddresses) {
  struct Case {
    Json body;
    const char* code;
  };
  const Json good = {
      {"name", "Fresh Prints"}, {"slug", "fresh-prints"}, {"founderEmail", "f@p.test"}};
  // Copies the good body and replaces one field, so each row built with it differs from a valid
  // request in one value only.
  auto with = [&](const char* key, const Json& value) {
    Json body = good;
    body[key] = value;
    return body;
  };
  // Lengths are tried just past the edge: a name of 201 letters when 200 are allowed, and slugs of
  // 2 and 64 letters. A slug of the wrong JSON type, or a body that is no object, is invalid input
  // and never reaches the slug rules.
  const std::vector<Case> cases = {
      {with("name", "   "), "invalid_name"},
      {with("name", std::string(201, 'n')), "invalid_name"},
      {with("slug", "ab"), "invalid_slug"},
      {with("slug", std::string(64, 'a')), "invalid_slug"},
      {with("slug", "Fresh"), "invalid_slug"},
      {with("slug", "fresh prints"), "invalid_slug"},
      {with("slug", "fresh.prints"), "invalid_slug"},
      {with("slug", "-fresh"), "invalid_slug"},
      {with("slug", "fresh-"), "invalid_slug"},
      {with("slug", "studio-north"), "slug_taken"},
      {with("slug", "app"), "slug_taken"},
      {with("founderEmail", "not-an-address"), "invalid_email"},
      {with("slug", 42), "invalid_input"},
      {Json::array(), "invalid_input"},
  };
  for (const auto& c : cases) {
    const auto reply = call("POST", "/api/organizations", superadmin_, c.body);
    EXPECT_EQ(error_of(reply), c.code) << c.body.dump();
  }
  // The rows with a bad name or address carry the good slug, so an organisation left behind by one
  // of them would be found here.
  EXPECT_TRUE(find_by_slug("fresh-prints").is_null());
  EXPECT_EQ(call("GET", "/api/organizations/no-such-id", superadmin_).status, 404);
  EXPECT_EQ(error_of(call("GET", "/api/organizations/no-such-id", superadmin_)),
            "organization_not_found");
}

TEST_F(PlatformTest, TheFounderIsInvitedSignsInAndIsTheAdmin) {
  // The address is given with capitals and outer spaces on purpose; it must be stored trimmed and
  // in lower case, as the checks below expect.
  const std::string id = create("Paper Crane", "paper-crane", " Founder@Paper-Crane.test ");
  auto organization = call("GET", "/api/organizations/" + id, superadmin_).json();
  EXPECT_EQ(organization["name"], "Paper Crane");
  EXPECT_EQ(organization["ownerEmail"], "founder@paper-crane.test");
  EXPECT_EQ(organization["ownerInviteStatus"], "not_sent");
  EXPECT_EQ(organization["storageUsageBytes"], 0);
  EXPECT_EQ(organization["storageLimitBytes"], 10 * kGiB);
  // A null override means that the default limit applies, which is the 10 GiB seen on the line
  // above.
  EXPECT_EQ(organization["storageLimitOverrideBytes"], nullptr);
  // Creating an organisation sends no mail. The invitation is a step of its own, which is why the
  // status is still "not_sent".
  EXPECT_TRUE(messages_to("founder@paper-crane.test").empty());

  // Nobody has signed in as its admin yet.
  EXPECT_EQ(error_of(call("POST", "/api/organizations/" + id + "/impersonate", superadmin_)),
            "no_admin");

  ASSERT_EQ(call("POST", "/api/organizations/" + id + "/invite-admin", superadmin_).status, 200);
  const auto mail = messages_to("founder@paper-crane.test");
  ASSERT_EQ(mail.size(), 1u);
  // The link must lead to the new organisation's own host, with the address percent-encoded, so
  // that "@" becomes "%40".
  EXPECT_NE(mail[0]["text"].get<std::string>().find(server_->origin("paper-crane") +
                                                    "/login?email=founder%40paper-crane.test"),
            std::string::npos)
      << mail[0]["text"];
  EXPECT_EQ(call("GET", "/api/organizations/" + id, superadmin_).json()["ownerInviteStatus"],
            "sent");

  // Signing in with the founder's address is all it takes: the admin role is there at once and the
  // invitation counts as activated.
  const std::string founder = server_->sign_in("founder@paper-crane.test");
  const auto me = call("GET", "/api/portal/me", founder, nullptr, "paper-crane");
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json()["role"], "admin");
  EXPECT_EQ(call("GET", "/api/organizations/" + id, superadmin_).json()["ownerInviteStatus"],
            "activated");
}

TEST_F(PlatformTest, RenamingMovesTheOrganisationToItsNewHost) {
  const std::string id = create("Blue Door", "blue-door", "owner@blue-door.test");
  const std::string owner = server_->sign_in("owner@blue-door.test");
  // Shows that the owner gets in at the old host first, so the failure after the move can only
  // come from the new slug.
  ASSERT_EQ(call("GET", "/api/portal/me", owner, nullptr, "blue-door").status, 200);

  EXPECT_EQ(error_of(call("PATCH", "/api/organizations/" + id, superadmin_,
                          {{"name", "Blue Door"}, {"slug", "studio-north"}})),
            "slug_taken");
  EXPECT_EQ(error_of(call("PATCH", "/api/organizations/" + id, superadmin_,
                          {{"name", ""}, {"slug", "blue-door"}})),
            "invalid_name");
  // Keeping its own slug is no clash.
  EXPECT_EQ(call("PATCH", "/api/organizations/" + id, superadmin_,
                 {{"name", "Blue Door Studio"}, {"slug", "blue-door"}})
                .status,
            200);
  ASSERT_EQ(call("PATCH", "/api/organizations/" + id, superadmin_,
                 {{"name", "Red Door"}, {"slug", "red-door"}})
                .status,
            200);
  const auto renamed = call("GET", "/api/organizations/" + id, superadmin_).json();
  EXPECT_EQ(renamed["name"], "Red Door");
  EXPECT_EQ(renamed["slug"], "red-door");
  // The owner's token is the same in both calls. The membership follows the organisation, and only
  // the host that leads to it has changed.
  EXPECT_EQ(error_of(call("GET", "/api/portal/me", owner, nullptr, "blue-door")),
            "organization_not_found");
  EXPECT_EQ(call("GET", "/api/portal/me", owner, nullptr, "red-door").status, 200);
}

TEST_F(PlatformTest, ChangingTheOwnerInvitesTheNewOneAndEndsTheOldOnesAccess) {
  const std::string id = create("Kite Works", "kite-works", "first@kite.test");
  const std::string first = server_->sign_in("first@kite.test");
  // The first owner must have working access before the change, or the refusal at the end would
  // prove nothing.
  ASSERT_EQ(call("GET", "/api/portal/me", first, nullptr, "kite-works").status, 200);

  // A malformed address, a missing one and a name of 201 letters. Only the lack of success is
  // checked, since the three need not share an error code.
  for (const Json& bad : {Json{{"email", "nope"}}, Json{{"name", "No Address"}},
                          Json{{"email", "x@kite.test"}, {"name", std::string(201, 'x')}}}) {
    EXPECT_NE(call("PUT", "/api/organizations/" + id + "/owner", superadmin_, bad).status, 200)
        << bad.dump();
  }
  ASSERT_EQ(call("PUT", "/api/organizations/" + id + "/owner", superadmin_,
                 {{"email", "Second@Kite.test"}, {"name", "Sec Ond"}})
                .status,
            200);
  const auto organization = call("GET", "/api/organizations/" + id, superadmin_).json();
  EXPECT_EQ(organization["ownerEmail"], "second@kite.test");
  // Unlike creating, changing the owner sends the invitation at once: no invite-admin call was
  // made, yet the status is "sent" and one message is out.
  EXPECT_EQ(organization["ownerInviteStatus"], "sent");
  EXPECT_EQ(messages_to("second@kite.test").size(), 1u);
  // The code is "forbidden" and not "unauthorized" or "organization_not_found": the session and
  // the host both live on, and only the membership is gone.
  EXPECT_EQ(error_of(call("GET", "/api/portal/me", first, nullptr, "kite-works")), "forbidden");

  const std::string second = server_->sign_in("second@kite.test");
  EXPECT_EQ(call("GET", "/api/portal/me", second, nullptr, "kite-works").json()["role"], "admin");
}

TEST_F(PlatformTest, StorageLimitIsAWholePositiveNumberOfBytesOrTheDefault) {
  const std::string id = create("Deep Archive", "deep-archive", "owner@deep.test");
  const std::string path = "/api/organizations/" + id + "/storage-limit";
  // A missing field is refused, though an explicit null is accepted further down. The others are
  // zero, a negative number, a fraction, a string of digits and a number far beyond 64 bits.
  for (const Json& bad : {Json::object(), Json{{"storageLimitBytes", 0}},
                          Json{{"storageLimitBytes", -5}}, Json{{"storageLimitBytes", 1.5}},
                          Json{{"storageLimitBytes", "25"}}, Json{{"storageLimitBytes", 1e300}}}) {
    EXPECT_EQ(error_of(call("PUT", path, superadmin_, bad)), "invalid_input") << bad.dump();
  }
  ASSERT_EQ(call("PUT", path, superadmin_, {{"storageLimitBytes", 25 * kGiB}}).status, 200);
  auto organization = call("GET", "/api/organizations/" + id, superadmin_).json();
  EXPECT_EQ(organization["storageLimitBytes"], 25 * kGiB);
  // The limit is what applies now and the override is what was set, so the two agree while an
  // override is in place.
  EXPECT_EQ(organization["storageLimitOverrideBytes"], 25 * kGiB);

  // An odd override is kept to the byte.
  ASSERT_EQ(call("PUT", path, superadmin_, {{"storageLimitBytes", 12345678901LL}}).status, 200);
  // The value is no multiple of 1024 and does not fit in 32 bits, so rounding to a larger unit or
  // narrowing would change it.
  EXPECT_EQ(call("GET", "/api/organizations/" + id, superadmin_).json()["storageLimitBytes"],
            12345678901LL);

  // Null takes the override away, and the limit falls back to the default of 10 GiB.
  ASSERT_EQ(call("PUT", path, superadmin_, {{"storageLimitBytes", nullptr}}).status, 200);
  organization = call("GET", "/api/organizations/" + id, superadmin_).json();
  EXPECT_EQ(organization["storageLimitBytes"], 10 * kGiB);
  EXPECT_EQ(organization["storageLimitOverrideBytes"], nullptr);
}

TEST_F(PlatformTest, DeletingAnOrganisationRemovesAllOfItsDataForGood) {
  const std::string id = create("Short Lived", "short-lived", "owner@short.test");
  const std::string owner = server_->sign_in("owner@short.test");
  const auto client =
      call("POST", "/api/portal/clients", owner, {{"name", "Gone Co"}}, "short-lived");
  ASSERT_EQ(client.status, 201) << client.body;
  const std::string client_id = client.json()["id"];
  ASSERT_EQ(call("POST", "/api/portal/clients/" + client_id + "/projects", owner,
                 {{"name", "Gone Project"}}, "short-lived")
                .status,
            201);
  // Stored bytes of the organisation: its logo, confirmed, and an upload still unconfirmed.
  const storage::BlobStore blobs(server_->data_dir() / "data" / "storage");
  const std::string logo_key = storage::BlobStore::new_key();
  const std::string pending_key = storage::BlobStore::new_key();
  // Both blobs are written and committed, which leaves them among the incoming ones. Only the logo
  // is then published, so deletion has to clear both places.
  for (const auto& key : {logo_key, pending_key}) {
    auto upload = blobs.begin_upload(key);
    ASSERT_TRUE(upload.write("bytes", 5) && upload.commit());
  }
  ASSERT_TRUE(blobs.publish(logo_key));
  {
    // The block closes this connection before the server is asked to delete the organisation.
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    // The keys say nothing about who owns them, so the rows written here are what ties the two
    // files to the organisation.
    db.execute("UPDATE branding SET logo_storage_key = ? WHERE organization_id = ?", logo_key, id);
    // An UPDATE that matches no row still succeeds, so the count is what proves that the branding
    // row was there to receive the key.
    ASSERT_EQ(db.changes(), 1);
    // The expiry lies far in the future, so the upload is not already due for removal by age and
    // its disappearance can be put down to the deletion.
    db.execute(
        "INSERT INTO upload_sessions (id, organization_id, purpose, storage_key, content_type, "
        "file_name, expires_at, created_at) VALUES ('pending', ?, 'logo', ?, 'image/png', "
        "'logo.png', 9999999999999, 0)",
        id, pending_key);
  }
  // Confirms that both files are there beforehand; otherwise the checks after the deletion would
  // pass for files that never existed.
  ASSERT_TRUE(std::filesystem::exists(blobs.object_path(logo_key)));
  ASSERT_TRUE(blobs.incoming_size(pending_key).has_value());

  ASSERT_EQ(call("DELETE", "/api/organizations/" + id, superadmin_).status, 200);
  EXPECT_FALSE(std::filesystem::exists(blobs.object_path(logo_key)));
  EXPECT_FALSE(blobs.incoming_size(pending_key).has_value());
  EXPECT_EQ(error_of(call("GET", "/api/organizations/" + id, superadmin_)),
            "organization_not_found");
  EXPECT_TRUE(find_by_slug("short-lived").is_null());
  EXPECT_EQ(error_of(call("GET", "/api/portal/me", owner, nullptr, "short-lived")),
            "organization_not_found");
  // Deleting again reports that the organisation is missing instead of succeeding a second time.
  EXPECT_EQ(error_of(call("DELETE", "/api/organizations/" + id, superadmin_)),
            "organization_not_found");

  // Read from the database itself, since the endpoints no longer lead to anything of a deleted
  // organisation.
  db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
  for (const char* table :
       {"clients", "projects", "folders", "files", "memberships", "branding", "custom_domains"}) {
    // A table name cannot be a bound parameter, so it is joined into the text from the fixed list
    // above; the id is bound.
    auto& rows =
        db.query(std::string("SELECT COUNT(*) FROM ") + table + " WHERE organization_id = ?", id);
    // COUNT(*) gives one row even when nothing matches, so a failed step means a failed query and
    // not an empty table.
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.integer(0), 0) << table;
    // Ends the stepped statement before the next table is queried.
    rows.reset();
  }
  // The slug is free again.
  create("Short Lived Again", "short-lived", "owner@short.test");
}

TEST_F(PlatformTest, ImpersonationActsAsTheAdminIsAuditedAndEndsOnStop) {
  const std::string studio = find_by_slug("studio-north")["id"];
  const auto started =
      call("POST", "/api/organizations/" + studio + "/impersonate", superadmin_, Json::object());
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_EQ(started.json(), Json({{"slug", "studio-north"}}));
  const std::string token = started.header("set-auth-token");
  ASSERT_FALSE(token.empty());
  // The impersonation has a session of its own, and the administrator's token is not turned into
  // it.
  EXPECT_NE(token, superadmin_);

  const auto me = call("GET", "/api/portal/me", token, nullptr, "studio-north");
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json()["role"], "admin");
  // The session names the admin as its user, while impersonatedBy records that somebody else is
  // behind it.
  const auto session = server_->get("/api/auth/get-session", token).json();
  EXPECT_EQ(session["user"]["email"], "admin@studio-north.test");
  EXPECT_FALSE(session["session"]["impersonatedBy"].is_null());
  // The session is the administrator's doing and does not show among the admin's own.
  const std::string admin = server_->sign_in("admin@studio-north.test");
  for (const auto& listed : server_->get("/api/auth/list-sessions", admin).json()) {
    EXPECT_TRUE(listed["impersonatedBy"].is_null());
  }

  // Stays open beside the server's own access to the end of the test, so the same records can be
  // read again after the stop.
  db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
  auto records = impersonations::list_for_organization(db, studio);
  ASSERT_FALSE(records.empty());
  // The newest record is expected first. Another test in this suite may have left an older one for
  // the same organisation, so the exact number of records is not checked.
  EXPECT_EQ(records[0].administrator_email, "superadmin@vellumdesk.test");
  EXPECT_EQ(records[0].organization_slug, "studio-north");
  EXPECT_EQ(records[0].impersonated_user_id, session["user"]["id"]);
  EXPECT_GT(records[0].started_at, 0);
  EXPECT_FALSE(records[0].ended_at);

  // An hour later the impersonation has ended on its own, however often it was used.
  server_->advance_clock(59 * 60 * 1000);
  // Using the session at 59 minutes must not extend it: two minutes later, at 61, it is over. An
  // ended session answers null from this endpoint.
  EXPECT_EQ(server_->get("/api/auth/get-session", token).status, 200);
  server_->advance_clock(2 * 60 * 1000);
  EXPECT_TRUE(server_->get("/api/auth/get-session", token).json().is_null());

  // The clock has moved on by 61 minutes, and the administrator's own token still works, so the
  // hour binds the impersonation alone.
  const auto again =
      call("POST", "/api/organizations/" + studio + "/impersonate", superadmin_, Json::object());
  const std::string second = again.header("set-auth-token");
  // The stop is sent with the impersonation's token, not the administrator's, and the reply leads
  // back to the administrator.
  const auto stopped = server_->post("/api/auth/admin/stop-impersonating", Json::object(), second);
  ASSERT_EQ(stopped.status, 200) << stopped.body;
  EXPECT_EQ(stopped.json()["user"]["email"], "superadmin@vellumdesk.test");
  EXPECT_TRUE(server_->get("/api/auth/get-session", second).json().is_null());
  records = impersonations::list_for_organization(db, studio);
  // At least two records: the one that ran out and the one just stopped. An earlier test may have
  // added another.
  ASSERT_GE(records.size(), 2u);
  EXPECT_TRUE(records[0].ended_at);
  // Stored for the tests that may still run after this one, as they share superadmin_.
  superadmin_ = stopped.header("set-auth-token");
}

}  // namespace
}  // namespace vellumdesk::testing
