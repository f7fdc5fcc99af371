/*
 * Drives document checks the way a portal user would: upload a file, ask for a check, poll until
 * the background checker is done, then read the findings. The suite's setup signs in three users
 * and creates one project, whose folder receives the uploads. Helpers wrap the HTTP calls, and a
 * few tests change the server's database directly to reach states that are awkward to produce
 * through the API. Both ids from an upload matter: the version id names what is checked, and the
 * file id lets a later upload become the next version.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "db/database.h"
#include "support/http_client.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

constexpr const char* kOrg = "studio-north";
constexpr const char* kWord =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

struct Uploaded {
  std::string file_id;
  std::string version_id;
};

// Document checks through the portal's endpoints, run by the server's own background checker.
class PreflightApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    admin_ = server_->sign_in("admin@studio-north.test");
    member_ = server_->sign_in("member@studio-north.test");  // may not upload
    client_ = server_->sign_in("client@bloom.test");
    // Ids are not known beforehand, so the client is looked up by its name before the project is
    // created under it.
    std::string client_id;
    for (const auto& entry : call("GET", "/api/portal/clients", admin_).json()) {
      if (entry["client"]["name"] == "Bloom Bakery") client_id = entry["client"]["id"];
    }
    call("POST", "/api/portal/clients/" + client_id + "/projects", admin_,
         {{"name", "Preflight checks"}});
    // The project list is read after the creation because it supplies the folder id. Uploads
    // depend on folder_, so this must run before the first of them.
    for (const auto& project : call("GET", "/api/portal/projects", admin_).json()) {
      if (project["name"] == "Preflight checks") folder_ = project["folderId"];
    }
  }
  static void TearDownTestSuite() { delete server_; }

  // Sends to the studio-north host with the given user's token. A null body, the default, sends no
  // body at all.
  static Reply call(const std::string& method, const std::string& path, const std::string& token,
                    const Json& body = nullptr) {
    Call c{.method = method, .host_label = kOrg, .path = path};
    if (!body.is_null()) c.body = body.dump();
    c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // Answers an empty string when there is no error, so an unexpected success shows up as a plain
  // mismatch with the expected code.
  static std::string error_of(const Reply& reply) {
    const Json body = reply.json();
    return body.contains("error") ? body["error"].value("code", "") : "";
  }

  // Ticket, transfer and confirmation, as the upload queue does them.
  static Uploaded upload(const std::string& name, const std::string& type, const std::string& bytes,
                         const std::string& version_of = "") {
    Json fields = {{"contentType", type}, {"fileName", name}, {"folderId", folder_}};
    if (!version_of.empty()) fields["fileId"] = version_of;  // a new version of that file
    const Json ticket = call("POST", "/api/portal/files/upload-url", admin_, fields).json();
    const std::string url = ticket["uploadUrl"];
    // The transfer carries no session token; it has only the ticket's URL and content type. The
    // part of the URL before /storage/ is cut off because the request goes to the test server
    // anyway, and whatever follows the path is kept.
    Call put{.method = "PUT",
             .host_label = kOrg,
             .path = url.substr(url.find("/storage/")),
             .body = bytes,
             .content_type = ticket["headers"]["Content-Type"]};
    EXPECT_EQ(server_->send(put).status, 200);
    // The confirmation repeats the ticket's request and adds the ids the server handed out. For a
    // new version, the fileId already present is overwritten with the ticket's.
    Json confirmation = fields;
    for (const char* key : {"fileId", "fileVersionId", "storageKey"})
      confirmation[key] = ticket[key];
    EXPECT_EQ(call("POST", "/api/portal/files/upload-confirm", admin_, confirmation).status, 200);
    return {ticket["fileId"], ticket["fileVersionId"]};
  }
  static std::string sample(const std::string& name) {
    // Binary mode keeps the bytes as they are; line-end translation could damage a PDF or a Word
    // document.
    std::ifstream in(std::filesystem::path(VELLUMDESK_SAMPLES_DIR) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static std::string path_of(const std::string& version_id) {
    return "/api/portal/versions/" + version_id + "/preflight";
  }
  // Reads the check until it has left the queue.
  static Json finished(const std::string& version_id) {
    // Polls every 20 milliseconds for at most about 30 seconds. On a timeout the last reading is
    // returned, still pending or running, so the caller's comparison fails and the suite does not
    // hang. A check must have been requested first, because preflight is null until then.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
      Json read = call("GET", path_of(version_id), admin_).json();
      const std::string status = read["preflight"].value("status", "");
      if ((status != "pending" && status != "running") ||
          std::chrono::steady_clock::now() > until) {
        return read;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Requests a check and waits for its end; a failed check is returned like a finished one, so
  // callers compare the status.
  static Json checked(const Uploaded& uploaded) {
    EXPECT_EQ(call("POST", path_of(uploaded.version_id), admin_).status, 200);
    return finished(uploaded.version_id);
  }
  // Answers the first finding of that kind, or null if there is none, which tests also use to show
  // that a finding is absent.
  static Json finding(const Json& read, const std::string& kind) {
    for (const auto& entry : read["findings"]) {
      if (entry["kind"] == kind) return entry;
    }
    return nullptr;
  }
  // The value is bound to the first placeholder and the version id to the second, so the SQL must
  // keep that order. The value is a string, so a statement that needs a number has to cast it.
  static void in_database(const std::string& sql, const std::string& value,
                          const std::string& version_id) {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    db.execute(sql, value, version_id);
  }

  static TestServer* server_;
  static std::string admin_, member_, client_, folder_;
};
TestServer* PreflightApiTest::server_ = nullptr;
std::string PreflightApiTest::admin_, PreflightApiTest::member_, PreflightApiTest::client_,
    PreflightApiTest::folder_;

TEST_F(PreflightApiTest, ACheckRunsInTheBackgroundAndReportsWhatItFound) {
  const auto text = upload("notes.txt", "text/plain", "Please recieve the the parcel.\n");
  // Uploading alone starts no check: until one is requested, the answer has a null preflight and
  // an empty list.
  const Json never = call("GET", path_of(text.version_id), admin_).json();
  EXPECT_TRUE(never["preflight"].is_null());
  EXPECT_EQ(never["findings"], Json::array());

  const Json read = checked(text);
  EXPECT_EQ(read["preflight"]["status"], "finished");
  EXPECT_TRUE(read["preflight"]["partialReason"].is_null());
  const Json typo = finding(read, "spelling");
  ASSERT_FALSE(typo.is_null());
  EXPECT_EQ(typo["quote"], "recieve");
  EXPECT_TRUE(typo["page"].is_null());
  // Offsets count from 0: "Please " takes positions 0 to 6, so the misspelt word starts at 7.
  // Plain text has no pages, so the offset is the only position given and the page and rectangles
  // stay empty.
  EXPECT_EQ(typo["offset"], 7);
  EXPECT_EQ(typo["source"], "rule");
  EXPECT_EQ(typo["carriedForward"], false);
  EXPECT_TRUE(typo["resolvedAt"].is_null());
  EXPECT_EQ(typo["positionRects"], Json::array());
  EXPECT_EQ(finding(read, "repeated_word")["quote"], "the the");

  // Asking again changes nothing: a version is checked once.
  EXPECT_EQ(call("POST", path_of(text.version_id), admin_).status, 200);
  // The findings are compared with their ids, so a second run that replaced them with equal ones
  // under new ids would be noticed.
  EXPECT_EQ(finished(text.version_id)["findings"], read["findings"]);
}

TEST_F(PreflightApiTest, APdfCheckPlacesItsFindingsOnTheirPages) {
  const auto pdf =
      upload("brand-guidelines.pdf", "application/pdf", sample("brand-guidelines.pdf"));
  const Json read = checked(pdf);
  EXPECT_EQ(read["preflight"]["status"], "finished");
  const Json repeated = finding(read, "repeated_word");
  ASSERT_FALSE(repeated.is_null());
  EXPECT_EQ(repeated["page"], 6);
  ASSERT_EQ(repeated["positionRects"].size(), 1u);
  EXPECT_EQ(repeated["positionRects"][0]["page"], 6);
  // A width above one percent shows that the rectangle covers real text and is not an empty box.
  EXPECT_GT(repeated["positionRects"][0]["widthPercent"].get<double>(), 1.0);

  const auto scan = upload("scan.pdf", "application/pdf", sample("scan.pdf"));
  const Json unreadable = checked(scan);
  // The reason separates a document whose text could not be read from one that was read and had no
  // mistakes; both have an empty list.
  EXPECT_EQ(unreadable["preflight"]["partialReason"], "unreadable");
  EXPECT_EQ(unreadable["findings"], Json::array());
}

TEST_F(PreflightApiTest, FindingsAreResolvedAndCarriedForwardToTheNextVersion) {
  const auto first = upload("letter.md", "text/markdown", "We recieve the the flour.\n");
  const Json one = checked(first);
  const std::string typo_id = finding(one, "spelling")["id"];
  const std::string resolve = "/api/portal/preflight-findings/" + typo_id + "/resolve";
  const std::string unresolve = "/api/portal/preflight-findings/" + typo_id + "/unresolve";

  EXPECT_EQ(call("POST", unresolve, admin_).status, 200);  // already open: nothing changes
  ASSERT_EQ(call("POST", resolve, admin_).status, 200);
  // The check has already ended, so finished returns on its first read and serves here simply to
  // fetch the current findings.
  EXPECT_TRUE(finding(finished(first.version_id), "spelling")["resolvedAt"].is_string());
  ASSERT_EQ(call("POST", unresolve, admin_).status, 200);
  EXPECT_TRUE(finding(finished(first.version_id), "spelling")["resolvedAt"].is_null());
  // The finding is resolved once more before the next upload, so that there is a resolved state to
  // carry forward.
  ASSERT_EQ(call("POST", resolve, admin_).status, 200);

  // Passing the file id makes this a new version of the same file. The misspelling moves from
  // offset 3 to offset 9, so it must be recognised without relying on its position, and the
  // repeated word is gone.
  const auto second =
      upload("letter.md", "text/markdown", "We still recieve the flour.\n", first.file_id);
  const Json two = checked(second);
  const Json carried = finding(two, "spelling");
  EXPECT_EQ(carried["carriedForward"], true);
  EXPECT_TRUE(carried["resolvedAt"].is_string());
  // A carried finding is a new entry with its own id that takes over the resolved state; the old
  // id still belongs to the first version.
  EXPECT_NE(carried["id"], typo_id);
  EXPECT_TRUE(finding(two, "repeated_word").is_null());
}

TEST_F(PreflightApiTest, RefusalsNameTheirReason) {
  const auto csv = upload("table.csv", "text/csv", "a,b\n");
  EXPECT_EQ(error_of(call("POST", path_of(csv.version_id), admin_)),
            "preflight_unsupported_file_type");

  const auto word = upload("big.docx", kWord, sample("proposal.docx"));
  // Only the recorded size is changed, to one byte over the limit of 20 x 1024 x 1024 = 20971520,
  // so the refusal can be tested without sending a file that large.
  in_database("UPDATE file_versions SET size_bytes = CAST(? AS INTEGER) WHERE id = ?", "20971521",
              word.version_id);
  const Json too_large = call("POST", path_of(word.version_id), admin_).json();
  EXPECT_EQ(too_large["error"]["code"], "preflight_file_too_large");
  EXPECT_EQ(too_large["error"]["limitBytes"], 20971520);

  const auto text = upload("mine.txt", "text/plain", "Fine words.\n");
  EXPECT_EQ(error_of(call("POST", path_of(text.version_id), member_)), "forbidden");
  // This client gets the same code as for a version that does not exist, so the answer does not
  // reveal that the file is there. The member above is told plainly that the action is forbidden.
  EXPECT_EQ(error_of(call("GET", path_of(text.version_id), client_)), "file_version_not_found");
  EXPECT_EQ(error_of(call("POST", path_of("no-such-version"), admin_)), "file_version_not_found");
  EXPECT_EQ(error_of(call("POST", "/api/portal/preflight-findings/nope/resolve", admin_)),
            "not_found");
  // No check has run for this version, as the member's request was refused, so there is nothing to
  // retry.
  EXPECT_EQ(error_of(call("POST", path_of(text.version_id) + "/retry", admin_)), "invalid_input");
}

TEST_F(PreflightApiTest, AFailedCheckRunsAgainOnRetry) {
  const auto text = upload("retry.txt", "text/plain", "Recieve it.\n");
  // The real storage key is kept so it can be put back later. The inner block ends this connection
  // before the next statement opens another.
  std::string key;
  {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    auto& row = db.query("SELECT storage_key FROM file_versions WHERE id = ?", text.version_id);
    key = db::first_row(row, [](const db::Statement& r) { return r.text(0); }).value();
  }
  // With the key pointing at nothing stored, the checker cannot read the file and the check ends
  // as failed.
  in_database("UPDATE file_versions SET storage_key = ? WHERE id = ?", "missing", text.version_id);
  EXPECT_EQ(checked(text)["preflight"]["status"], "failed");

  // The key has to be restored before the retry, or the second run would fail in the same way.
  in_database("UPDATE file_versions SET storage_key = ? WHERE id = ?", key, text.version_id);
  ASSERT_EQ(call("POST", path_of(text.version_id) + "/retry", admin_).status, 200);
  const Json again = finished(text.version_id);
  EXPECT_EQ(again["preflight"]["status"], "finished");
  // The quote keeps the document's own capital letter, so the spelling rule matches regardless of
  // case here but reports the text as written.
  EXPECT_EQ(finding(again, "spelling")["quote"], "Recieve");
}

}  // namespace
}  // namespace vellumdesk::testing
