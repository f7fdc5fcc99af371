/*
 * Exercises clients, projects, members and invitations through the portal's HTTP calls, as an
 * admin, a staff member and a client user. The whole suite shares one server and its database, so
 * what a test leaves behind is seen by the next. Tests therefore create clients of their own and
 * look entries up by id, name or email instead of counting on the totals of a shared list. Replies
 * to changes are often not checked; a later read shows whether the change took hold. The storage
 * test also writes and reads rows directly in the database file.
 */
#include <gtest/gtest.h>

#include "db/database.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

constexpr const char* kOrg = "studio-north";

class ClientsTest : public ::testing::Test {
 protected:
  // Runs once before the first test and signs each user in a single time; the tokens then serve
  // the whole suite.
  static void SetUpTestSuite() {
    server_ = new TestServer();
    admin_ = server_->sign_in("admin@studio-north.test");
    member_ = server_->sign_in("member@studio-north.test");
    acme_user_ = server_->sign_in("client@acme.test");
  }
  static void TearDownTestSuite() { delete server_; }

  static Reply call(const std::string& method, const std::string& path, const std::string& token,
                    const Json& body = nullptr) {
    Call c{.method = method, .host_label = kOrg, .path = path};
    if (!body.is_null()) c.body = body.dump();
    c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // A reply without an error gives null, as indexing the null default yields another null. The
  // reply must be a JSON object: a list throws, which fails a test that expected a refusal.
  static Json error_of(const Reply& reply) { return reply.json().value("error", Json())["code"]; }

  // Does not look at the status: if the client is refused, the missing id fails to convert to a
  // string and the test stops there.
  static std::string create_client(const std::string& name) {
    return call("POST", "/api/portal/clients", admin_, {{"name", name}}).json()["id"];
  }
  static std::string client_id_of(const std::string& token) {
    return server_->get("/api/portal/me", token, kOrg).json()["clientId"];
  }
  // Returns a copy of the first match, or null when there is none, which the tests use to show
  // that an entry is gone. The key must name a string field, since a null one in an entry before
  // the match throws.
  static Json find_by(const Json& list, const char* key, const std::string& value) {
    for (const auto& entry : list) {
      if (entry.value(key, "") == value) return entry;
    }
    return nullptr;
  }

  static TestServer* server_;
  static std::string admin_, member_, acme_user_;
};
TestServer* ClientsTest::server_ = nullptr;
std::string ClientsTest::admin_, ClientsTest::member_, ClientsTest::acme_user_;

TEST_F(ClientsTest, AdminCreatesRenamesStarsAndDeletesAClient) {
  // The spaces show that a name is trimmed before it is checked for being empty.
  for (const char* blank : {"", "   "}) {
    EXPECT_EQ(error_of(call("POST", "/api/portal/clients", admin_, {{"name", blank}})),
              "invalid_name");
  }
  const auto created = call("POST", "/api/portal/clients", admin_, {{"name", "  Orbit Labs "}});
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.json()["id"];
  EXPECT_EQ(created.json()["name"], "Orbit Labs");
  // A client comes with a folder, in which the folders of its projects lie.
  EXPECT_FALSE(created.json()["folderId"].get<std::string>().empty());

  EXPECT_EQ(error_of(call("PATCH", "/api/portal/clients/" + id, admin_, {{"name", " "}})),
            "invalid_name");
  call("PATCH", "/api/portal/clients/" + id, admin_, {{"name", "Orbit Studio"}});
  call("POST", "/api/portal/clients/" + id + "/star", admin_);
  const auto client = call("GET", "/api/portal/clients/" + id, admin_).json();
  EXPECT_EQ(client["name"], "Orbit Studio");
  EXPECT_EQ(client["starred"], true);
  // A star belongs to the one who set it.
  EXPECT_EQ(call("GET", "/api/portal/clients/" + id, member_).json()["starred"], false);

  const auto listed = call("GET", "/api/portal/clients", admin_).json();
  // Each listed entry wraps the client in a client field, and find_by looks for keys at the top
  // level, so the clients are first gathered into a flat list.
  const auto entry = find_by(
      [&] {
        Json clients = Json::array();
        for (const auto& e : listed) clients.push_back(e["client"]);
        return clients;
      }(),
      "id", id);
  EXPECT_EQ(entry["starred"], true);

  call("DELETE", "/api/portal/clients/" + id + "/star", admin_);
  EXPECT_EQ(call("GET", "/api/portal/clients/" + id, admin_).json()["starred"], false);

  EXPECT_EQ(call("DELETE", "/api/portal/clients/" + id, admin_).status, 200);
  EXPECT_EQ(error_of(call("GET", "/api/portal/clients/" + id, admin_)), "client_not_found");
  EXPECT_EQ(error_of(call("DELETE", "/api/portal/clients/" + id, admin_)), "client_not_found");
}

TEST_F(ClientsTest, ProjectsOfAClientAndTheirArchiveState) {
  const std::string client = create_client("Projects Client");
  const std::string base = "/api/portal/clients/" + client + "/projects";
  EXPECT_EQ(error_of(call("POST", base, admin_, {{"name", ""}})), "invalid_name");
  const auto first = call("POST", base, admin_, {{"name", "Launch"}}).json();
  // Sets the two projects a second apart; created at the same moment they would have no order by
  // activity to check.
  server_->advance_clock(1000);
  const auto second = call("POST", base, admin_, {{"name", "Rebrand"}}).json();
  EXPECT_EQ(first["fileCount"], 0);
  EXPECT_TRUE(first["archivedAt"].is_null());

  auto listed = call("GET", base, admin_).json();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["id"], second["id"]) << "newest activity first";

  const auto active = call("GET", "/api/portal/projects", admin_).json();
  EXPECT_EQ(find_by(active, "id", first["id"])["clientName"], "Projects Client");

  const std::string project = "/api/portal/projects/" + first["id"].get<std::string>();
  call("PATCH", project, admin_, {{"name", "Launch 2"}});
  EXPECT_EQ(call("POST", project + "/archive", admin_).status, 200);
  EXPECT_EQ(error_of(call("POST", project + "/archive", admin_)), "already_archived");
  listed = call("GET", base, admin_).json();
  EXPECT_EQ(find_by(listed, "name", "Launch 2")["archivedAt"].is_string(), true);
  // An archived project leaves the list of active ones but stays in its client's list.
  EXPECT_TRUE(
      find_by(call("GET", "/api/portal/projects", admin_).json(), "id", first["id"]).is_null());
  EXPECT_EQ(call("POST", project + "/unarchive", admin_).status, 200);
  EXPECT_EQ(error_of(call("POST", project + "/unarchive", admin_)), "not_archived");

  EXPECT_EQ(call("DELETE", project, admin_).status, 200);
  EXPECT_EQ(error_of(call("PATCH", project, admin_, {{"name", "x"}})), "project_not_found");
  EXPECT_EQ(call("GET", base, admin_).json().size(), 1u);
}

TEST_F(ClientsTest, NamesWithSlashesStayButTheirFoldersReadAsNoPath) {
  // Collects the folder names on the way down to the given folder, outermost first, so a project's
  // folder yields the client's name and then its own.
  const auto names_above = [](const std::string& folder_id) {
    std::vector<std::string> names;
    for (const auto& crumb :
         call("GET", "/api/portal/folders/path?folderId=" + folder_id, admin_).json()) {
      names.push_back(crumb["name"]);
    }
    return names;
  };
  // The record keeps the name as typed. In the folder's name each slash or backslash becomes a
  // dash, so ../../etc/passwd reads ..-..-etc-passwd.
  const std::string client = create_client("../../etc/passwd");
  const auto project =
      call("POST", "/api/portal/clients/" + client + "/projects", admin_, {{"name", "a/b\\c"}})
          .json();
  ASSERT_TRUE(project.contains("folderId")) << project;
  EXPECT_EQ(call("GET", "/api/portal/clients/" + client, admin_).json()["name"],
            "../../etc/passwd");
  EXPECT_EQ(project["name"], "a/b\\c");
  EXPECT_EQ(names_above(project["folderId"]),
            (std::vector<std::string>{"..-..-etc-passwd", "a-b-c"}));

  // Renamed, the folders follow with the same rule.
  call("PATCH", "/api/portal/clients/" + client, admin_, {{"name", "A/B Studio"}});
  // Written out, the name is \\server\share, and its three backslashes give --server-share.
  call("PATCH", "/api/portal/projects/" + project["id"].get<std::string>(), admin_,
       {{"name", "\\\\server\\share"}});
  EXPECT_EQ(call("GET", "/api/portal/clients/" + client, admin_).json()["name"], "A/B Studio");
  EXPECT_EQ(names_above(project["folderId"]),
            (std::vector<std::string>{"A-B Studio", "--server-share"}));
}

TEST_F(ClientsTest, DeletingAClientDeletesItsFilesAndFreesTheirStorage) {
  const std::string client = create_client("Storage Client");
  const auto project =
      call("POST", "/api/portal/clients/" + client + "/projects", admin_, {{"name", "Big files"}})
          .json();
  {
    // Puts in a file with one version of 5000 bytes without storing any bytes. The connection
    // lives in this block alone and ends before the server is called again.
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    // Taking the organization from the folder's row means that only the folder's id has to be
    // known. An unknown folder would insert nothing, and the file count checked below would stay
    // 0.
    db.execute(
        "INSERT INTO files (id, organization_id, folder_id, name, uploaded_by_role, created_at, "
        "updated_at) SELECT 'file-big', organization_id, id, 'big.pdf', 'admin', 0, 0 "
        "FROM folders WHERE id = ?",
        project["folderId"].get<std::string>());
    db.execute(
        "INSERT INTO file_versions (id, file_id, version_number, name, size_bytes, storage_key, "
        "uploader_role, created_at) VALUES ('version-big', 'file-big', 1, 'big.pdf', 5000, "
        "'key-big', 'admin', 0)");
    // The total has to be raised by hand, or the delete would take off 5000 that was never added.
    db.execute(
        "UPDATE organizations SET storage_usage_bytes = storage_usage_bytes + 5000 "
        "WHERE slug = ?",
        std::string(kOrg));
  }
  const auto projects = call("GET", "/api/portal/clients/" + client + "/projects", admin_).json();
  EXPECT_EQ(projects[0]["fileCount"], 1);

  // Reads two numbers: the organization's storage total and how many rows file-big has.
  const auto usage = [&] {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    auto& row = db.query(
        "SELECT storage_usage_bytes, (SELECT COUNT(*) FROM files WHERE id = 'file-big') "
        "FROM organizations WHERE slug = ?",
        std::string(kOrg));
    row.step();
    const auto out = std::make_pair(row.integer(0), row.integer(1));
    row.reset();
    return out;
  };
  const auto before = usage();
  // Without the file in place beforehand, finding none afterwards would prove nothing.
  ASSERT_EQ(before.second, 1);
  call("DELETE", "/api/portal/clients/" + client, admin_);
  const auto after = usage();
  EXPECT_EQ(after.second, 0);
  // A difference is compared, because the organization may hold other files whose size also
  // counts.
  EXPECT_EQ(before.first - after.first, 5000);
}

TEST_F(ClientsTest, OnlyAdminsChangeClientsProjectsAndPeople) {
  // The client, project and member are real, so a refusal comes from the caller's role and not
  // from a missing target.
  const std::string client = create_client("Guarded Client");
  const std::string project =
      call("POST", "/api/portal/clients/" + client + "/projects", admin_, {{"name", "Guarded"}})
          .json()["id"];
  const std::string member_id = find_by(call("GET", "/api/portal/members", admin_).json(), "email",
                                        "member@studio-north.test")["id"];
  const Json permissions = {{"comment", true}, {"download", true}, {"upload", true}};
  struct Case {
    const char* method;
    std::string path;
    Json body;
  };
  // Ten changes, tried by the member and by the client user. A null body sends none.
  const Case cases[] = {
      {"POST", "/api/portal/clients", {{"name", "Sneaky"}}},
      {"PATCH", "/api/portal/clients/" + client, {{"name", "Sneaky"}}},
      {"DELETE", "/api/portal/clients/" + client, nullptr},
      {"POST", "/api/portal/clients/" + client + "/projects", {{"name", "Sneaky"}}},
      {"PATCH", "/api/portal/projects/" + project, {{"name", "Sneaky"}}},
      {"POST", "/api/portal/projects/" + project + "/archive", nullptr},
      {"DELETE", "/api/portal/projects/" + project, nullptr},
      {"POST",
       "/api/portal/invitations",
       {{"email", "x@example.test"},
        {"name", "X"},
        {"role", "member"},
        {"permissions", permissions}}},
      {"PATCH",
       "/api/portal/members/" + member_id + "/permissions",
       {{"permissions", permissions}}},
      {"DELETE", "/api/portal/members/" + member_id, nullptr},
  };
  for (const auto& token : {member_, acme_user_}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.method) + " " + c.path);
      const auto code = error_of(call(c.method, c.path, token, c.body));
      // A client user does not learn that another client's project exists.
      if (token == acme_user_ && c.path.starts_with("/api/portal/projects/")) {
        EXPECT_TRUE(code == "forbidden" || code == "project_not_found") << code;
      } else {
        EXPECT_EQ(code, "forbidden");
      }
    }
  }
  // The name shows that no refused rename or delete was carried out after all.
  EXPECT_EQ(call("GET", "/api/portal/clients/" + client, admin_).json()["name"], "Guarded Client");
}

TEST_F(ClientsTest, AClientUserSeesOnlyTheirOwnClient) {
  const std::string own = client_id_of(acme_user_);
  const std::string other = client_id_of(server_->sign_in("client@bloom.test"));
  const auto listed = call("GET", "/api/portal/clients", acme_user_).json();
  // The list is narrowed to their client without an error, while asking for another by id is
  // refused.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["client"]["id"], own);

  EXPECT_EQ(call("GET", "/api/portal/clients/" + own + "/members", acme_user_).status, 200);
  for (const std::string& path :
       {"/api/portal/clients/" + other, "/api/portal/clients/" + other + "/members",
        "/api/portal/clients/" + other + "/projects"}) {
    EXPECT_EQ(error_of(call("GET", path, acme_user_)), "forbidden") << path;
  }
  EXPECT_EQ(error_of(call("GET", "/api/portal/members", acme_user_)), "forbidden");
  // Staff see every client's people.
  EXPECT_EQ(call("GET", "/api/portal/clients/" + other + "/members", member_).status, 200);
}

TEST_F(ClientsTest, InvitationIsMailedAndAcceptedBySigningIn) {
  const std::string client = create_client("Invite Client");
  const Json permissions = {{"comment", true}, {"download", false}, {"upload", false}};
  // The spaces and the capitals are there to be cleaned: the mail goes to the trimmed, lower-case
  // address.
  const Json invitation = {{"email", " Nina@Example.test "},
                           {"name", "Nina"},
                           {"role", "client"},
                           {"clientId", client},
                           {"permissions", permissions}};
  const auto sent = call("POST", "/api/portal/invitations", admin_, invitation);
  ASSERT_EQ(sent.status, 201) << sent.body;

  // The mail just sent must stand first in the outbox. The link in it carries the address with the
  // at sign written as %40, as a query value needs.
  Call outbox{.path = "/dev/outbox"};
  outbox.headers.emplace("Accept", "application/json");
  const auto mail = server_->send(outbox).json()[0];
  EXPECT_EQ(mail["to"], "nina@example.test");
  EXPECT_NE(mail["text"].get<std::string>().find("/login?email=nina%40example.test"),
            std::string::npos)
      << mail["text"];

  const auto again = call("POST", "/api/portal/invitations", admin_, invitation).json();
  // The whole error object is compared: for a client's user it names the client, for a team member
  // there is no such field.
  EXPECT_EQ(again["error"], (Json{{"code", "already_member"}, {"clientName", "Invite Client"}}));
  Json as_team = invitation;
  as_team["email"] = "member@studio-north.test";
  as_team["role"] = "member";
  EXPECT_EQ(call("POST", "/api/portal/invitations", admin_, as_team).json()["error"],
            (Json{{"code", "already_member"}}));
  Json bad = invitation;
  bad["email"] = "not-an-address";
  EXPECT_EQ(error_of(call("POST", "/api/portal/invitations", admin_, bad)), "invalid_email");
  bad = invitation;
  // Two of the three flags are missing, and none is filled in by default.
  bad["permissions"] = {{"comment", true}};
  EXPECT_EQ(error_of(call("POST", "/api/portal/invitations", admin_, bad)), "invalid_input");

  const auto members_path = "/api/portal/clients/" + client + "/members";
  // The client is new, so its only member is the invited one, listed as pending with the
  // permissions already set.
  auto row = call("GET", members_path, admin_).json()[0];
  EXPECT_EQ(row["status"], "pending");
  EXPECT_EQ(row["name"], "Nina");
  EXPECT_EQ(row["permissions"], permissions);
  EXPECT_EQ(
      call("POST", "/api/portal/members/" + row["id"].get<std::string>() + "/resend-invite", admin_)
          .status,
      200);

  // Signing in with the invited address is what accepts the invitation; there is no separate step.
  const auto nina = server_->sign_in("nina@example.test");
  row = call("GET", members_path, admin_).json()[0];
  EXPECT_EQ(row["status"], "active");
  const auto membership = server_->get("/api/portal/me", nina, kOrg).json();
  EXPECT_EQ(membership["clientId"], client);
  EXPECT_EQ(membership["permissions"], permissions);
  // An invitation can be cancelled only while it is pending.
  EXPECT_EQ(
      error_of(call("POST",
                    "/api/portal/members/" + row["id"].get<std::string>() + "/cancel-invitation",
                    admin_)),
      "invalid_input");
}

TEST_F(ClientsTest, PermissionsRemovalAndCancellation) {
  const Json viewer = {{"comment", false}, {"download", true}, {"upload", false}};
  const auto members = call("GET", "/api/portal/members", admin_).json();
  const std::string admin_row = find_by(members, "email", "admin@studio-north.test")["id"];
  EXPECT_EQ(error_of(call("PATCH", "/api/portal/members/" + admin_row + "/permissions", admin_,
                          {{"permissions", viewer}})),
            "cannot_edit_admin_permissions");
  EXPECT_EQ(error_of(call("PATCH", "/api/portal/members/unknown/permissions", admin_,
                          {{"permissions", viewer}})),
            "member_not_found");

  call("POST", "/api/portal/invitations", admin_,
       {{"email", "temp@example.test"},
        {"name", "Temp"},
        {"role", "member"},
        {"permissions", viewer}});
  const std::string temp = find_by(call("GET", "/api/portal/members", admin_).json(), "email",
                                   "temp@example.test")["id"];
  const Json contributor = {{"comment", true}, {"download", true}, {"upload", true}};
  // Permissions can be edited while the invitation is pending, as nobody signs in with this
  // address before.
  call("PATCH", "/api/portal/members/" + temp + "/permissions", admin_,
       {{"permissions", contributor}});
  EXPECT_EQ(find_by(call("GET", "/api/portal/members", member_).json(), "id", temp)["permissions"],
            contributor);
  EXPECT_EQ(call("POST", "/api/portal/members/" + temp + "/cancel-invitation", admin_).status, 200);
  EXPECT_TRUE(find_by(call("GET", "/api/portal/members", admin_).json(), "id", temp).is_null());

  // Comes with the test data and is gone from the shared server after this, so a later test cannot
  // count on this member.
  const std::string freelancer = find_by(call("GET", "/api/portal/members", admin_).json(), "email",
                                         "freelancer@vellumdesk.test")["id"];
  EXPECT_EQ(call("DELETE", "/api/portal/members/" + freelancer, admin_).status, 200);
  EXPECT_TRUE(
      find_by(call("GET", "/api/portal/members", admin_).json(), "id", freelancer).is_null());
}

}  // namespace
}  // namespace vellumdesk::testing
