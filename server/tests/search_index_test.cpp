/*
 * Checks the search over names: what matches, in which order, and which reader may see it. Each
 * fixture test gets a new database file with one staff user and one organisation, and its helpers
 * add clients, projects, files and members through the store functions, so the tests also show
 * that the index follows those writes. Queries mostly go through hits and names, where a client id
 * narrows the reader to that client and its absence means staff. The test of match_terms needs no
 * database, and one test uses openable_hits to cover the route's own access check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/routes/search_api.h"
#include "core/crypto.h"
#include "db/database.h"
#include "db/schema.h"
#include "store/clients.h"
#include "store/files.h"
#include "store/folder_trees.h"
#include "store/folders.h"
#include "store/members.h"
#include "store/organization_admin.h"
#include "store/organizations.h"
#include "store/projects.h"
#include "store/search.h"
#include "store/users.h"

namespace vellumdesk {
namespace {

using Names = std::vector<std::string>;

// One organisation with two clients, written through the store as the handlers write it.
class SearchIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time from sharing a file.
    file_ = std::filesystem::temp_directory_path() /
            ("vellumdesk-search-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(file_);
    db_ = std::make_unique<db::Connection>(file_);
    db::migrate(*db_);
    staff_ = users::create(*db_, "ada@studio.test", "Ada", 1);
    org_ = organizations::create(*db_, "Studio", "studio", 1);
  }
  void TearDown() override {
    // The connection has to be closed before its files are deleted. SQLite may leave the -wal and
    // -shm files beside the database, so they go too.
    db_.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(file_.string() + suffix);
  }

  db::Connection& db() { return *db_; }
  std::string client(const std::string& name) {
    return organizations::create_client(db(), org_.id, name, 1).id;
  }
  // Callers use the folder_id of the returned project as the place for its files.
  projects::Project project(const std::string& client_id, const std::string& name) {
    return projects::create(db(), org_.id, client_id, name, staff_.id, 1);
  }
  // A file with one version: the agency's, shared or a draft, or a client's upload.
  enum class State { shared, draft, client_upload };
  // Only the shared state calls set_shared. A draft and a client's upload both stay unshared and
  // differ only in side, which is what lets a client find the upload but not the draft.
  std::string file(const std::string& folder_id, const std::string& name,
                   State state = State::shared) {
    const std::string side = state == State::client_upload ? "client" : "admin";
    const std::string id = random_id();
    // The file is inserted before its version, because the version refers to it by id.
    files::insert_file(db(), {id, org_.id, folder_id, name, "text/plain", staff_.id, side}, 1);
    const std::string version = random_id();
    files::insert_version(db(), {version, id, name, "text/plain", 5, random_id(), staff_.id, side},
                          1);
    if (state == State::shared) {
      files::set_shared(db(), version, "shared", "delivery", std::nullopt, staff_.id, 1);
    }
    return id;
  }
  void member(const std::string& name, const std::string& role,
              const std::optional<std::string>& client_id = std::nullopt) {
    const auto user = users::create(db(), name + "@people.test", name, 1);
    organizations::add_member(db(), {org_.id, user.id, user.email, std::nullopt, role, client_id},
                              1);
  }

  std::vector<search::Hit> hits(const std::string& text,
                                const std::optional<std::string>& client_id = std::nullopt,
                                std::size_t limit = 50) {
    return search::find(db(), text, {org_.id, client_id}, limit);
  }
  // Keeps the order of the search, so a test can compare ranking directly; where order does not
  // matter, both sides go through sorted.
  Names names(const std::string& text, const std::optional<std::string>& client_id = std::nullopt) {
    Names out;
    for (const auto& hit : hits(text, client_id)) out.push_back(hit.name);
    return out;
  }
  static Names sorted(Names list) {
    std::sort(list.begin(), list.end());
    return list;
  }

  std::filesystem::path file_;
  std::unique_ptr<db::Connection> db_;
  User staff_;
  Organization org_;
};

// The four expressions are full-text queries. For "rap", words finds a word starting with it
// anywhere in the name, leading wants it at the start of the name, whole adds the end marker so
// that nothing may follow, and elsewhere is words without leading, so those two groups cannot
// overlap.
TEST(SearchMatchTerms, QuotesEveryWordAndDropsWhatCannotMatch) {
  // Appended to the typed text in whole. That expression keeps what was typed between the outer
  // spaces, such as the three spaces in "Q4   report" or the dash in "- café", while the others
  // are rebuilt from the words alone.
  const std::string end(search::kNameEnd);
  struct Case {
    const char* text;
    // Empty when the text has no word to search for: nothing, only spaces, or only punctuation. A
    // double quote inside a word is doubled, so a"b becomes "a""b" and cannot end the quoted
    // string.
    std::optional<search::MatchTerms> expected;
  };
  const std::vector<Case> cases = {
      {"rap", search::MatchTerms{R"(name:("rap"*))", R"(name:^"rap"*)", R"(name:^"rap)" + end + '"',
                                 R"(name:("rap"*) NOT name:^"rap"*)"}},
      {"  Q4   report ", search::MatchTerms{R"(name:("Q4"* "report"*))", R"(name:^"Q4 report"*)",
                                            R"(name:^"Q4   report)" + end + '"',
                                            R"(name:("Q4"* "report"*) NOT name:^"Q4 report"*)"}},
      {R"(a"b OR)", search::MatchTerms{R"(name:("a""b"* "OR"*))", R"(name:^"a""b OR"*)",
                                       R"(name:^"a""b OR)" + end + '"',
                                       R"(name:("a""b"* "OR"*) NOT name:^"a""b OR"*)"}},
      {"- café",
       search::MatchTerms{R"(name:("café"*))", R"(name:^"café"*)", R"(name:^"- café)" + end + '"',
                          R"(name:("café"*) NOT name:^"café"*)"}},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\" * ( ) :", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto terms = search::match_terms(c.text);
    ASSERT_EQ(terms.has_value(), c.expected.has_value());
    // Both sides are known to agree here, so an absent result was expected and there is nothing to
    // compare.
    if (!terms) continue;
    EXPECT_EQ(terms->words, c.expected->words);
    EXPECT_EQ(terms->leading, c.expected->leading);
    EXPECT_EQ(terms->whole, c.expected->whole);
    EXPECT_EQ(terms->elsewhere, c.expected->elsewhere);
  }
}

TEST_F(SearchIndexTest, NamesMatchByWordPrefixesIgnoringCaseAndAccents) {
  const auto acme = client("Café Amélie");
  const auto spring = project(acme, "Rapport annuel");
  file(spring.folder_id, "Q4-report final.pdf");
  file(spring.folder_id, "Ünïcode naïve résumé.txt");
  member("Zoë Quist", "member");

  // Punctuation separates words, which is why "pdf" finds the extension and "q4-report" works like
  // two words. The words may come in any order, so "final q4" matches a name in which Q4 comes
  // first.
  struct Case {
    const char* query;
    Names expected;
  };
  const std::vector<Case> cases = {
      {"rap", {"Rapport annuel"}},
      {"RAPPORT", {"Rapport annuel"}},
      {"cafe", {"Café Amélie"}},
      {"amel", {"Café Amélie"}},
      {"CAFÉ AMÉLIE", {"Café Amélie"}},
      {"resume", {"Ünïcode naïve résumé.txt"}},
      {"zoe", {"Zoë Quist"}},
      {"q4 rep", {"Q4-report final.pdf"}},
      {"final q4", {"Q4-report final.pdf"}},
      {"q4-report", {"Q4-report final.pdf"}},
      {"pdf", {"Q4-report final.pdf"}},
      {"apport", {}},                       // only the starts of words match
      {"rapport xyz", {}},                  // every word must match
      {"\"rapport\"", {"Rapport annuel"}},  // quotes are punctuation, not syntax
      {"rap* OR cafe", {}},                 // and operators are words
      {"-", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // Sorted on both sides, since this test is about what matches and not about ranking.
    EXPECT_EQ(sorted(names(c.query)), sorted(c.expected));
  }
}

TEST_F(SearchIndexTest, WholeNamesComeFirstThenNameStartsThenOtherWords) {
  const auto acme = client("Acme");
  const auto spring = project(acme, "Spring");
  for (const char* name : {"Old logo", "Logo sketches v2", "Logotype", "logo"}) {
    file(spring.folder_id, name);
  }
  const auto found = names("Logo");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found.front(), "logo");
  // Both names start with the query and belong to the same group, so either order is accepted.
  EXPECT_EQ(sorted({found[1], found[2]}), sorted({"Logo sketches v2", "Logotype"}));
  EXPECT_EQ(found.back(), "Old logo");

  EXPECT_EQ(names("Logo").size(), 4u);
  // The limit shortens the list but must not change its head: the whole name still comes first.
  EXPECT_EQ(hits("Logo", std::nullopt, 2).size(), 2u);
  EXPECT_EQ(hits("Logo", std::nullopt, 2).front().name, "logo");
}

TEST_F(SearchIndexTest, WholeNamesAreFoundWhateverTheirLastCharacter) {
  const auto acme = client("Acme");
  const auto spring = project(acme, "Spring");
  // Oldest first, so a whole name can only come first by its group.
  for (const char* name : {"Brief", "Brief.", "Draft -", "Draft (1)", "Draft", "Draft final",
                           "ÉTÉ 2024", "été 2024 plan"}) {
    file(spring.folder_id, name);
  }
  // Final punctuation counts for a whole name, so "brief" equals "Brief" but not "Brief.", while
  // outer spaces do not, so "  draft " equals "Draft". "draft fin" does find "Draft final", but
  // only as a name start, so its list is empty.
  struct Case {
    const char* query;
    Names whole;  // the names equal to the query, ignoring case
  };
  const std::vector<Case> cases = {
      {"brief", {"Brief"}},     {"BRIEF.", {"Brief."}},
      {"draft -", {"Draft -"}}, {"draft (1)", {"Draft (1)"}},
      {"  draft ", {"Draft"}},  {"été 2024", {"ÉTÉ 2024"}},
      {"draft fin", {}},        {"draft final x", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Names whole;
    for (const auto& hit : hits(c.query)) {
      // Tier 0 is the group of whole names.
      if (hit.tier == 0) whole.push_back(hit.name);
    }
    EXPECT_EQ(whole, c.whole);
    // "draft final x" finds nothing at all, and front() on an empty list would be undefined
    // behaviour.
    if (!c.whole.empty()) {
      EXPECT_EQ(names(c.query).front(), c.whole.front());
    }
  }
}

TEST_F(SearchIndexTest, EveryReaderGetsTheSameOrderWithCaseFoldedBeyondAscii) {
  const auto acme = client("Acme");
  const auto spring = project(acme, "Spring");
  // Oldest first: within a tier the newest come first, so only the case rule can put "étude"
  // ahead of "Étude finale".
  for (const char* name : {"Old étude", "étude", "Étude finale"}) file(spring.folder_id, name);
  // Runs the same queries as staff and as a user of the client. The files are shared by default,
  // so both readers can see all three and any difference would come from the ranking.
  for (const auto& reader : {std::optional<std::string>{}, std::optional(acme)}) {
    SCOPED_TRACE(reader.value_or("staff"));
    EXPECT_EQ(names("ÉTUDE", reader), (Names{"étude", "Étude finale", "Old étude"}));
    // Accents still count for the whole name: "etude" starts names but equals none.
    EXPECT_EQ(names("etude", reader), (Names{"Étude finale", "étude", "Old étude"}));
  }
}

TEST_F(SearchIndexTest, ANameStartBehindManyHiddenNewerOnesStillComesFirst) {
  const auto acme = client("Acme");
  const auto spring = project(acme, "Spring");
  file(spring.folder_id, "Logo final");
  // These forty names start with the query and are newer than "Logo final", but they are archived
  // and must not show. If they were dropped only after the limit had been applied, a limit of 1
  // could come back empty.
  for (int i = 0; i < 40; ++i) {
    files::archive(db(), file(spring.folder_id, "Logo draft " + std::to_string(i)), 5);
  }
  // Newer than "Logo final" but with the word later in the name, so it has to come second.
  file(spring.folder_id, "Old logo");
  EXPECT_EQ(names("logo"), (Names{"Logo final", "Old logo"}));
  EXPECT_EQ(hits("logo", std::nullopt, 1).at(0).name, "Logo final");
}

TEST_F(SearchIndexTest, EachReaderFindsOnlyWhatTheyMayOpen) {
  // Nearly every name here holds the word "Orbit", so a single query reaches them all and only the
  // access rules decide who sees what.
  const auto cafe = client("Orbit Café");
  const auto bloom = client("Orbit Bloom");
  const auto launch = project(cafe, "Orbit launch");
  const auto bakery = project(bloom, "Orbit bakery");
  const auto old = project(cafe, "Orbit old");
  // Neither this project nor the file put in it appears in any list below, not even for staff.
  projects::set_archived(db(), old.id, 5, 5);
  file(old.folder_id, "Orbit in archived project.pdf");

  const auto drafts = folders::create(db(), org_.id, launch.folder_id, "Drafts", staff_.id, 1);
  file(drafts.id, "Orbit shared.pdf");
  file(drafts.id, "Orbit draft.pdf", State::draft);
  file(launch.folder_id, "Orbit upload.pdf", State::client_upload);
  // Archived on its own, while the next file disappears through archive_tree on its folder. Staff
  // must find neither.
  files::archive(db(), file(launch.folder_id, "Orbit archived.pdf"), 5);
  const auto gone = folders::create(db(), org_.id, launch.folder_id, "Gone", staff_.id, 1);
  file(gone.id, "Orbit in archived folder.pdf");
  folders::archive_tree(db(), gone.id, 5);
  file(bakery.folder_id, "Orbit bloom.pdf");

  member("Orbit Ada", "admin");
  // A client user finds the people of their own client, but not the admin or the people of the
  // other client.
  member("Orbit Cleo", "client", cafe);
  member("Orbit Bo", "client", bloom);

  // Another organisation's names never show.
  const auto other = organizations::create(db(), "Elsewhere", "elsewhere", 1);
  const auto stranger = organizations::create_client(db(), other.id, "Orbit stranger", 1);
  const auto far = projects::create(db(), other.id, stranger.id, "Orbit far", staff_.id, 1);
  // Inserted directly, because the file helper always writes to the fixture's own organisation.
  files::insert_file(
      db(), {random_id(), other.id, far.folder_id, "Orbit far.pdf", "", staff_.id, "admin"}, 1);

  struct Case {
    const char* reader;
    std::optional<std::string> client_id;
    Names expected;
  };
  // The draft appears for staff only. The upload appears for its client as well, although it was
  // never marked as shared.
  const std::vector<Case> cases = {
      {"staff",
       std::nullopt,
       {"Orbit Café", "Orbit Bloom", "Orbit launch", "Orbit bakery", "Orbit shared.pdf",
        "Orbit draft.pdf", "Orbit upload.pdf", "Orbit bloom.pdf", "Orbit Ada", "Orbit Cleo",
        "Orbit Bo"}},
      {"client user of the café",
       cafe,
       {"Orbit Café", "Orbit launch", "Orbit shared.pdf", "Orbit upload.pdf", "Orbit Cleo"}},
      {"client user of the bakery",
       bloom,
       {"Orbit Bloom", "Orbit bakery", "Orbit bloom.pdf", "Orbit Bo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    EXPECT_EQ(sorted(names("orbit", c.client_id)), sorted(c.expected));
  }
}

TEST_F(SearchIndexTest, AClientUserStopsFindingAPersonWhoLeavesTheirClient) {
  const auto acme = client("Acme");
  member("Nova Client", "client", acme);
  EXPECT_EQ(names("nova", acme), Names{"Nova Client"});

  // Making the person an owner takes them out of the client. The client's reader must lose the
  // name at once, while staff still find it.
  organization_admin::set_owner(db(), org_.id, "Nova Client@people.test", std::nullopt, 2);
  EXPECT_EQ(names("nova", acme), Names{});
  EXPECT_EQ(names("nova"), Names{"Nova Client"});
}

TEST_F(SearchIndexTest, AFileUnderAnArchivedFolderIsNeverOpenable) {
  const auto acme = client("Acme");
  const auto spring = project(acme, "Spring");
  const auto outer = folders::create(db(), org_.id, spring.folder_id, "Outer", staff_.id, 1);
  const auto inner = folders::create(db(), org_.id, outer.id, "Inner", staff_.id, 1);
  // Two levels below the folder archived later, and Inner itself stays unarchived, so only a look
  // at the folders further up can hide this file.
  file(inner.id, "Quill notes.pdf");
  file(spring.folder_id, "Quill plan.pdf");
  // Archiving a folder archives what lies in it; a folder archived alone (older data, or a fault)
  // must still hide what lies below.
  db().execute("UPDATE folders SET archived_at = 5 WHERE id = ?", outer.id);

  // Memberships filled in by hand with just the fields this test needs; they are not stored in the
  // database.
  Membership staff;
  staff.role = "admin";
  Membership client_user;
  client_user.role = "client";
  client_user.client_id = acme;
  for (const auto* reader : {&staff, &client_user}) {
    SCOPED_TRACE(reader->role);
    Names found;
    // Goes through openable_hits, which takes a membership, where the other tests call the search
    // with an optional client id.
    for (const auto& hit : openable_hits(db(), org_, *reader, "quill", 50)) {
      found.push_back(hit.name);
    }
    EXPECT_EQ(found, Names{"Quill plan.pdf"});
  }
}

TEST_F(SearchIndexTest, HitsCarryTheirPlaceAndRole) {
  const auto acme = client("Acme Co");
  const auto spring = project(acme, "Spring campaign");
  // Two nested folders, so the client and project names have to be found from further up, while
  // folder_id must be that of the file's direct folder.
  const auto sub = folders::create(db(), org_.id, spring.folder_id, "Deep", staff_.id, 1);
  const auto deeper = folders::create(db(), org_.id, sub.id, "Deeper", staff_.id, 1);
  file(deeper.id, "Kite poster.pdf");
  member("Kite Runner", "client", acme);

  const auto found = hits("kite");
  ASSERT_EQ(found.size(), 2u);
  // Both names start with "Kite", so the test assumes no order and picks each hit by its kind.
  const auto& poster = found[0].kind == search::Kind::file ? found[0] : found[1];
  const auto& runner = found[0].kind == search::Kind::member ? found[0] : found[1];
  EXPECT_EQ(poster.client_name, "Acme Co");
  EXPECT_EQ(poster.project_name, "Spring campaign");
  EXPECT_EQ(poster.folder_id, deeper.id);
  EXPECT_EQ(runner.role, "client");

  // at throws when there is no hit, so an empty result fails the test instead of reading past the
  // end.
  const auto project_hit = hits("spring").at(0);
  EXPECT_EQ(project_hit.kind, search::Kind::project);
  EXPECT_EQ(project_hit.id, spring.id);
  EXPECT_EQ(project_hit.client_id, acme);
  EXPECT_EQ(project_hit.client_name, "Acme Co");
}

TEST_F(SearchIndexTest, TheIndexFollowsRenamesMovesAndDeletes) {
  const auto acme = client("Acme Co");
  const auto spring = project(acme, "Spring campaign");
  const auto a = folders::create(db(), org_.id, spring.folder_id, "A", staff_.id, 1);
  const auto b = folders::create(db(), org_.id, spring.folder_id, "B", staff_.id, 1);
  const auto poster = file(a.id, "Poster.pdf");
  const auto flyer = file(a.id, "Flyer.pdf");
  member("Milo Member", "member");

  // A rename must do two things: remove the old word and add the new one. Each is checked with its
  // own query.
  files::rename(db(), poster, "Billboard.pdf", 2);
  EXPECT_EQ(names("poster"), Names{});
  EXPECT_EQ(names("billboard"), Names{"Billboard.pdf"});

  // Folder A moves into B with the poster inside it, and the flyer moves to B by itself. Both stay
  // in the same project, so they must still be found, and the flyer must still name that project.
  folders::move(db(), a.id, b.id, 2);
  files::move(db(), flyer, b.id, 2);
  EXPECT_EQ(hits("flyer").at(0).project_name, "Spring campaign");
  EXPECT_EQ(names("billboard"), Names{"Billboard.pdf"});

  // The flyer itself is not written to here, yet its hit must show the new names of the project
  // and the client above it.
  projects::rename(db(), spring.id, "Autumn campaign", 2);
  clients::rename(db(), acme, "Acme Group", 2);
  EXPECT_EQ(names("spring"), Names{});
  EXPECT_EQ(hits("flyer").at(0).project_name, "Autumn campaign");
  EXPECT_EQ(hits("flyer").at(0).client_name, "Acme Group");

  const auto milo = users::find_by_email(db(), "Milo Member@people.test");
  ASSERT_TRUE(milo);
  // The name changes on the user record, and the search for members has to follow it.
  users::update(db(), milo->id, {.name = "Milo Maker"}, 2);
  EXPECT_EQ(names("milo"), Names{"Milo Maker"});

  files::delete_for_good(db(), org_.id, flyer);
  EXPECT_EQ(names("flyer"), Names{});

  // Removing the project must also take out the poster, now called "Billboard.pdf", which lies two
  // folders deep.
  projects::remove(db(), *projects::find(db(), org_.id, spring.id));
  EXPECT_EQ(names("billboard"), Names{});
  EXPECT_EQ(names("autumn"), Names{});

  clients::remove(db(), org_.id, acme);
  EXPECT_EQ(names("acme"), Names{});
  // An entry and its name are joined by e.id = n.rowid. This counts the entries whose name row is
  // gone, which must be none after all the renames and deletions above.
  auto& left = db().query(
      "SELECT COUNT(*) FROM search_entries e WHERE NOT EXISTS "
      "(SELECT 1 FROM search_names n WHERE n.rowid = e.id)");
  EXPECT_EQ(db::first_row(left, [](const db::Statement& r) { return r.integer(0); }), 0);
}

}  // namespace
}  // namespace vellumdesk
