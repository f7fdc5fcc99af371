/*
 * Checks the portal search endpoint through a running test server, as seen by an admin, a member
 * and the users of two clients. Suite setup signs the four callers in, then builds one project per
 * client and three files, so that a search for "zeph" has five possible hits. The tests send only
 * GET requests against that shared data, so none of them disturbs another. Requests go through
 * call; search adds the query and insists on status 200, while the refusal cases use call with
 * error_of to read the error code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/crypto.h"
#include "db/database.h"
#include "store/files.h"
#include "support/http_client.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

constexpr const char* kOrg = "studio-north";

using TypedNames = std::set<std::pair<std::string, std::string>>;

// The demo organisation with one project per client, searched by every kind of caller.
class SearchTest : public ::testing::Test {
 protected:
  // The steps depend on each other: the admin's token is needed to list the clients, the client
  // ids to create the projects, and the returned folder ids to place the files.
  static void SetUpTestSuite() {
    server_ = new TestServer();
    admin_ = server_->sign_in("admin@studio-north.test");
    member_ = server_->sign_in("member@studio-north.test");
    acme_ = server_->sign_in("client@acme.test");
    bloom_ = server_->sign_in("client@bloom.test");

    // The ids are not known beforehand, so the clients are picked out by name. If a name were not
    // in the list, its id would stay empty and the project path built from it would name no
    // client.
    for (const auto& entry : call("/api/portal/clients", admin_).json()) {
      if (entry["client"]["name"] == "Acme Co") acme_client_ = entry["client"]["id"];
      if (entry["client"]["name"] == "Bloom Bakery") bloom_client_ = entry["client"]["id"];
    }
    const auto launch = create_project(acme_client_, "Zephyr launch");
    const auto bakery = create_project(bloom_client_, "Zephyr bakery");
    add_file(launch, "Zephyr poster.pdf", true);
    // The one unshared file: it separates what the organisation's own people find from what Acme's
    // user finds.
    add_file(launch, "Zephyr draft.pdf", false);
    add_file(bakery, "Zephyr bread.pdf", true);
  }
  static void TearDownTestSuite() { delete server_; }

  // The organisation is chosen by host label, not by path. An empty token sends no Authorization
  // header at all, and a null body sends none, so the defaults make a plain GET.
  static Reply call(const std::string& path, const std::string& token,
                    const std::string& org = kOrg, const std::string& method = "GET",
                    const Json& body = nullptr) {
    Call c{.method = method, .host_label = org, .path = path};
    if (!body.is_null()) c.body = body.dump();
    if (!token.empty()) c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // The query string goes into the URL as given, so callers encode it themselves: "+" for a space,
  // "%22" for a quote. A status other than 200 throws, which ends the test with the server's reply
  // in the message.
  static Json search(const std::string& query_string, const std::string& token) {
    const auto reply = call("/api/portal/search?" + query_string, token);
    if (reply.status != 200) throw std::runtime_error("search failed: " + reply.body);
    return reply.json();
  }
  // Reduces hits to type and name in a set, so comparisons ignore the order in which the server
  // ranks them.
  static TypedNames typed_names(const Json& hits) {
    TypedNames out;
    for (const auto& hit : hits) out.emplace(hit["type"], hit["name"]);
    return out;
  }
  // Gives "" for a reply without an error, for example the array of a successful search, so a
  // request that wrongly succeeds cannot match an expected code.
  static std::string error_of(const Reply& reply) {
    const Json body = reply.json();
    return body.contains("error") ? body["error"].value("code", "") : "";
  }

  // The reply to the POST is not looked at: the project is found again in the admin's list, which
  // also yields its folder id. The first match by name wins, so project names must be unique
  // within the suite.
  static std::string create_project(const std::string& client_id, const std::string& name) {
    call("/api/portal/clients/" + client_id + "/projects", admin_, kOrg, "POST", {{"name", name}});
    for (const auto& project : call("/api/portal/projects", admin_).json()) {
      if (project["name"] == name) return project["folderId"];
    }
    throw std::runtime_error("project not created");
  }
  // A file written straight into the store: the upload path has its own tests.
  static void add_file(const std::string& folder_id, const std::string& name, bool shared) {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    // The two tables are joined without a condition; the slug and the email narrow the pairs down.
    // Both rows must exist, because the result is dereferenced unchecked.
    auto& ids =
        db.query("SELECT o.id, u.id FROM organizations o, users u WHERE o.slug = ? AND u.email = ?",
                 std::string(kOrg), std::string("admin@studio-north.test"));
    const auto [org_id, admin_id] = *db::first_row(ids, [](const db::Statement& row) {
      return std::pair{row.text(0), row.text(1)};
    });
    const std::string file_id = random_id();
    const std::string version_id = random_id();
    files::insert_file(db, {file_id, org_id, folder_id, name, "application/pdf", admin_id, "admin"},
                       1);
    // The version carries the file's id, so the file goes in first. Sharing is then set on the
    // version id, not on the file id.
    files::insert_version(
        db, {version_id, file_id, name, "application/pdf", 1, random_id(), admin_id, "admin"}, 1);
    if (shared) files::set_shared(db, version_id, "shared", "delivery", std::nullopt, admin_id, 1);
  }

  static TestServer* server_;
  static std::string admin_, member_, acme_, bloom_, acme_client_, bloom_client_;
};
TestServer* SearchTest::server_ = nullptr;
std::string SearchTest::admin_, SearchTest::member_, SearchTest::acme_, SearchTest::bloom_,
    SearchTest::acme_client_, SearchTest::bloom_client_;

TEST_F(SearchTest, EachCallerFindsOnlyWhatTheyMayOpen) {
  const TypedNames everything = {{"project", "Zephyr launch"},
                                 {"project", "Zephyr bakery"},
                                 {"file", "Zephyr poster.pdf"},
                                 {"file", "Zephyr draft.pdf"},
                                 {"file", "Zephyr bread.pdf"}};
  struct Case {
    const char* caller;
    std::string token;
    std::string query;
    TypedNames expected;
  };
  // "bakery" finds Bloom's client and project but not "Zephyr bread.pdf": a file is not a hit
  // merely because its project's or client's name matches. "cleo" shows that a client's user finds
  // people of their own client but not those of another.
  const std::vector<Case> cases = {
      {"admin", admin_, "q=zeph", everything},
      {"member", member_, "q=zeph", everything},
      {"Acme's user",
       acme_,
       "q=zeph",
       {{"project", "Zephyr launch"}, {"file", "Zephyr poster.pdf"}}},
      {"Bloom's user",
       bloom_,
       "q=zeph",
       {{"project", "Zephyr bakery"}, {"file", "Zephyr bread.pdf"}}},
      {"admin", admin_, "q=bakery", {{"client", "Bloom Bakery"}, {"project", "Zephyr bakery"}}},
      {"Acme's user", acme_, "q=bakery", {}},
      {"admin", admin_, "q=cleo", {{"member", "Cleo Acme"}}},
      {"Acme's user", acme_, "q=cleo", {{"member", "Cleo Acme"}}},
      {"Bloom's user", bloom_, "q=cleo", {}},
      // Harbour Lights' client, seen from Studio North.
      {"admin", admin_, "q=lighthouse", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caller) + " " + c.query);
    EXPECT_EQ(typed_names(search(c.query, c.token)), c.expected);
  }
}

TEST_F(SearchTest, HitsAreTheRecordsTheirTypeNames) {
  // The hit is copied out, since the array it sits in is a temporary; a reference would dangle.
  // With no hits, at(0) throws and the test fails there.
  const Json file = search("q=Zephyr+poster", admin_).at(0);
  EXPECT_EQ(file["type"], "file");
  EXPECT_EQ(file["clientName"], "Acme Co");
  EXPECT_EQ(file["projectName"], "Zephyr launch");

  const Json project = search("q=zephyr+launch", admin_).at(0);
  EXPECT_EQ(project["type"], "project");
  EXPECT_EQ(project["clientId"], acme_client_);
  EXPECT_EQ(project["clientName"], "Acme Co");

  const Json client = search("q=acme+co", admin_).at(0);
  // Compared as a whole object, so an extra field in a client hit would fail the test too.
  EXPECT_EQ(client, (Json{{"type", "client"}, {"id", acme_client_}, {"name", "Acme Co"}}));

  const Json member = search("q=ada", admin_).at(0);
  EXPECT_EQ(member["type"], "member");
  EXPECT_EQ(member["role"], "admin");

  // A project's file opens for its client user: the hit's id is the file page's.
  const Json seen = search("q=poster", acme_).at(0);
  EXPECT_EQ(call("/api/portal/files/" + std::string(seen["id"]), acme_).status, 200);
}

TEST_F(SearchTest, LimitsAndBadQueries) {
  EXPECT_EQ(search("q=zeph&limit=2", admin_).size(), 2u);
  // The number is too large for 64 bits, yet it is accepted as a very high limit: all five hits
  // come back instead of an error.
  EXPECT_EQ(search("q=zeph&limit=99999999999999999999999", admin_).size(), 5u);
  // Three encoded spaces, and below it a lone quote, leave nothing to search for. Both give an
  // empty list, not an error.
  EXPECT_EQ(search("q=+++", admin_), Json::array());
  EXPECT_EQ(search("q=%22", admin_), Json::array());
  // The star, OR and NEAR must not act as query operators. If they did, "zeph*" alone would bring
  // back the five Zephyr records.
  EXPECT_EQ(search("q=zeph*+OR+NEAR(a)", admin_), Json::array());

  struct Case {
    std::string path;
    std::string token;
    std::string org;
    std::string code;
  };
  const std::string search_path = "/api/portal/search?q=zeph";
  // A limit must be a whole number above zero, so 0, -3, 2.5 and abc are all refused, unlike the
  // oversized one above. The last two rows differ in kind: no token is "unauthorized", while a
  // valid token at an organisation the admin does not belong to is "forbidden".
  const std::vector<Case> cases = {
      {"/api/portal/search", admin_, kOrg, "invalid_input"},
      {search_path + "&limit=abc", admin_, kOrg, "invalid_input"},
      {search_path + "&limit=0", admin_, kOrg, "invalid_input"},
      {search_path + "&limit=-3", admin_, kOrg, "invalid_input"},
      {search_path + "&limit=2.5", admin_, kOrg, "invalid_input"},
      {"/api/portal/search?q=" + std::string(1001, 'a'), admin_, kOrg, "invalid_input"},
      {search_path, "", kOrg, "unauthorized"},
      {search_path, admin_, "harbour-lights", "forbidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " at " + c.org);
    EXPECT_EQ(error_of(call(c.path, c.token, c.org)), c.code);
  }
}

}  // namespace
}  // namespace vellumdesk::testing
