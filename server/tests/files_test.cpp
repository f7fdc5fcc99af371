/*
 * Runs the portal's file features end to end against a server that is started once for the suite,
 * with five signed-in accounts and two project folders. Storing a file takes three dependent
 * steps: a ticket, a PUT of the bytes to the ticket's address, and a confirmation that makes the
 * file appear in listings. Setup helpers throw when a step fails, while tests about refusals use
 * the raw call and compare error codes. Server, database, clock and outbox carry over from test to
 * test, so tests keep to their own folders or file names and put back the shared settings they
 * change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "db/database.h"
#include "support/http_client.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

// Serves both as the host label of requests and as the slug in the SQL the helpers run, so it has
// to fit both uses.
constexpr const char* kOrg = "studio-north";

// Both ids are kept because the endpoints divide between them: renaming, moving and archiving a
// file go by file id, sharing, reviewing and signed addresses go by version id. A second version
// has the same file id and a new version id.
struct Uploaded {
  std::string file_id;
  std::string version_id;
};

// The demo organisation with two clients' projects and files in every state, seen by every
// kind of caller.
class FilesTest : public ::testing::Test {
 protected:
  // Runs once, ahead of the suite's first test. The order is fixed: tokens come first because the
  // calls below use admin_, and the client ids must be known before projects can be created under
  // them.
  static void SetUpTestSuite() {
    server_ = new TestServer();
    admin_ = server_->sign_in("admin@studio-north.test");
    member_ = server_->sign_in("member@studio-north.test");  // may download, not upload
    contributor_ = server_->sign_in("freelancer@vellumdesk.test");
    acme_ = server_->sign_in("client@acme.test");
    bloom_ = server_->sign_in("client@bloom.test");

    const Json clients = call("GET", "/api/portal/clients", admin_).json();
    for (const auto& entry : clients) {
      // Ids are not known in advance, so clients are recognised by name. A name that is not in the
      // list leaves its id string empty.
      if (entry["client"]["name"] == "Acme Co") acme_client_ = entry["client"]["id"];
      if (entry["client"]["name"] == "Bloom Bakery") bloom_client_ = entry["client"]["id"];
    }
    // What comes back is the id of the project's folder, not of the project, so tests can use it
    // directly as folderId or parentFolderId.
    acme_project_folder_ = create_project(acme_client_, "Spring campaign");
    bloom_project_folder_ = create_project(bloom_client_, "Bakery relaunch");
  }
  // The fixture owns the server through a plain pointer. It is deleted after the suite's last test
  // and not in a per-test TearDown, because the tests share it.
  static void TearDownTestSuite() { delete server_; }

  // A null body is left off and an empty token sends no Authorization header. The organisation is
  // chosen by host label, apart from the token, so the permission table can try a session against
  // "harbour-lights" as well.
  static Reply call(const std::string& method, const std::string& path, const std::string& token,
                    const Json& body = nullptr, const std::string& org = kOrg) {
    Call c{.method = method, .host_label = org, .path = path};
    if (!body.is_null()) c.body = body.dump();
    if (!token.empty()) c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // Lists, empty bodies and objects without "error" give "", which is what lets tables write
  // success as an empty code. The result says nothing about the status; that is a separate check.
  static std::string error_of(const Reply& reply) {
    if (reply.body.empty() || reply.body[0] != '{') return "";
    const Json body = reply.json();
    return body.contains("error") ? body["error"].value("code", "") : "";
  }

  // The reply to the POST is not looked at. The project is found again by name, so a failed
  // creation shows up as the throw at the end, and the first match wins, which requires project
  // names to be distinct.
  static std::string create_project(const std::string& client_id, const std::string& name) {
    call("POST", "/api/portal/clients/" + client_id + "/projects", admin_, {{"name", name}});
    for (const auto& project : call("GET", "/api/portal/projects", admin_).json()) {
      if (project["name"] == name) return project["folderId"];
    }
    throw std::runtime_error("project not created");
  }
  // A default argument is evaluated at each call, so `token` gets the admin_ stored by
  // SetUpTestSuite and not the empty string it starts as. A status other than 201 throws, which
  // keeps a test from going on with a useless parent id.
  static std::string create_folder(const std::string& parent, const std::string& name,
                                   const std::string& token = admin_) {
    const auto reply =
        call("POST", "/api/portal/folders", token, {{"name", name}, {"parentFolderId", parent}});
    if (reply.status != 201) throw std::runtime_error("folder not created: " + reply.body);
    return reply.json()["id"];
  }

  // The path and query of a storage address, for a request to the organisation's host.
  static std::string path_of(const std::string& url) {
    // Drops the origin and keeps everything from "/storage/" on, query included, since the
    // signature is in the query. The host is given separately as a label, which allows the same
    // address to be tried on another organisation's host.
    const auto start = url.find("/storage/");
    if (start == std::string::npos) throw std::runtime_error("not a storage address: " + url);
    return url.substr(start);
  }
  // Sends no bearer token: the ticket's address is what permits the transfer. The content type is
  // read from the ticket's headers, so a test can edit a copy of the ticket to send a different
  // one.
  static Reply put_bytes(const Json& ticket, const std::string& bytes) {
    Call c{.method = "PUT",
           .host_label = kOrg,
           .path = path_of(ticket["uploadUrl"]),
           .body = bytes,
           .content_type = ticket["headers"]["Content-Type"]};
    return server_->send(c);
  }
  // For tests that need a ticket to go on. A status other than 200 throws, so expected refusals go
  // through `call` instead.
  static Json ticket_for(const std::string& token, const Json& fields) {
    const auto reply = call("POST", "/api/portal/files/upload-url", token, fields);
    if (reply.status != 200) throw std::runtime_error("no ticket: " + reply.body);
    return reply.json();
  }
  // Combines what was asked for with the ids and storage key the ticket assigned. folderId and
  // replacesFileId are copied when present; an upload of a further version has neither and is tied
  // to its file by the ticket's fileId.
  static Json confirmation_of(const Json& ticket, const Json& fields) {
    Json body = {{"contentType", fields["contentType"]},
                 {"fileName", fields["fileName"]},
                 {"fileId", ticket["fileId"]},
                 {"fileVersionId", ticket["fileVersionId"]},
                 {"storageKey", ticket["storageKey"]}};
    if (fields.contains("folderId")) body["folderId"] = fields["folderId"];
    if (fields.contains("replacesFileId")) body["replacesFileId"] = fields["replacesFileId"];
    return body;
  }
  // Ticket, transfer and confirmation, as the upload queue does them.
  static Uploaded upload(const std::string& token, const Json& fields, const std::string& bytes) {
    // The ticket has to come first because it fixes the address, ids and storage key the two later
    // steps use. The transfer's status is checked on its own, so a failed PUT is not reported as a
    // failed confirmation.
    const Json ticket = ticket_for(token, fields);
    const auto sent = put_bytes(ticket, bytes);
    if (sent.status != 200) throw std::runtime_error("transfer failed: " + sent.body);
    const auto confirmed =
        call("POST", "/api/portal/files/upload-confirm", token, confirmation_of(ticket, fields));
    if (confirmed.status != 200) throw std::runtime_error("confirm failed: " + confirmed.body);
    return {ticket["fileId"], ticket["fileVersionId"]};
  }
  // The default text is five bytes long, which the check on freed storage relies on. A staff
  // upload starts as a draft, so a test that wants a client to see it must share it afterwards.
  static Uploaded upload_text(const std::string& token, const std::string& folder,
                              const std::string& name, const std::string& text = "hello") {
    return upload(token, {{"contentType", "text/plain"}, {"fileName", name}, {"folderId", folder}},
                  text);
  }

  // Parses the body whatever the status, so a refused listing comes back as an error object
  // without "files". Tests that expect a refusal ask through `call` and error_of.
  static Json contents(const std::string& folder, const std::string& token = admin_) {
    return call("GET", "/api/portal/folders/contents?parentFolderId=" + folder, token).json();
  }
  // Returns the first match, or a null value if there is none, which callers test with is_null().
  // An entry lacking the key counts as holding "" and is passed over in a search for an id or a
  // name.
  static Json find_by(const Json& list, const char* key, const std::string& value) {
    for (const auto& entry : list) {
      if (entry.value(key, "") == value) return entry;
    }
    return nullptr;
  }
  // Reads the usage counter through a second connection to the server's own database file; it does
  // not measure files on disk. Earlier tests have stored files too, so callers compare a value
  // before and after and do not expect fixed totals.
  static std::int64_t storage_used() {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    auto& row =
        db.query("SELECT storage_usage_bytes FROM organizations WHERE slug = ?", std::string(kOrg));
    return db::first_row(row, [](const db::Statement& r) { return r.integer(0); }).value();
  }
  // Writes past the server, straight into the organisation's row. The limit covers uploads by
  // every test in the suite, so a caller must hand in std::nullopt when done.
  static void set_storage_limit(std::optional<std::int64_t> bytes) {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    db.execute("UPDATE organizations SET storage_limit_override_bytes = ? WHERE slug = ?", bytes,
               std::string(kOrg));
  }
  // `kind` is the last part of the path, "preview-url" or "download-url". The token decides more
  // than access: an address issued to a client carries a "&client=" mark and stops working once
  // the share is withdrawn.
  static std::string url_of(const std::string& version_id, const char* kind,
                            const std::string& token = admin_) {
    return call("GET", "/api/portal/versions/" + version_id + "/" + kind, token).json()["url"];
  }
  // No bearer token is sent, so the answer rests on the address alone. `range` is the full header
  // value, such as "bytes=100-199"; left empty, no Range header goes out.
  static Reply fetch(const std::string& url, const std::string& range = "") {
    Call c{.method = "GET", .host_label = kOrg, .path = path_of(url)};
    if (!range.empty()) c.headers.emplace("Range", range);
    return server_->send(c);
  }
  // Counts direct entries and does not descend into subfolders.
  static std::size_t files_in(const std::filesystem::path& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
    return count;
  }
  // The head of a storage upload announcing `length` bytes.
  static std::string upload_head(const Json& ticket, std::size_t length) {
    // Built by hand for a raw connection, so that the announced length can differ from what is
    // really sent. The empty line at the end closes the head; whatever is written next counts as
    // body.
    return "PUT " + path_of(ticket["uploadUrl"]) + " HTTP/1.1\r\nHost: " + server_->host(kOrg) +
           "\r\nContent-Type: " + std::string(ticket["headers"]["Content-Type"]) +
           "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
  }
  // For effects the server brings about in its own time. The condition is tried at once and then
  // about every 10 ms for up to ten seconds. The deadline uses the steady clock, so moving the
  // server's clock with advance_clock does not shorten the wait.
  template <typename Condition>
  static bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // Transfers land here first; an unconfirmed one lies under its storage key, which is how the
  // cleanup test finds it.
  static std::filesystem::path incoming_dir() {
    return server_->data_dir() / "data" / "storage" / "incoming";
  }

  // Static because GoogleTest creates a new fixture object for each test, while the server,
  // sessions and folders have to outlast them.
  static TestServer* server_;
  static std::string admin_, member_, contributor_, acme_, bloom_;
  static std::string acme_client_, bloom_client_, acme_project_folder_, bloom_project_folder_;
};
// Static members that are not inline need a definition outside the class. The pointer is null
// until SetUpTestSuite has run, so the request helpers cannot be used during static
// initialisation.
TestServer* FilesTest::server_ = nullptr;
std::string FilesTest::admin_, FilesTest::member_, FilesTest::contributor_, FilesTest::acme_,
    FilesTest::bloom_, FilesTest::acme_client_, FilesTest::bloom_client_,
    FilesTest::acme_project_folder_, FilesTest::bloom_project_folder_;

TEST_F(FilesTest, AnUploadTravelsThroughStorageAndDownloadsTheSameBytes) {
  const std::string folder = create_folder(acme_project_folder_, "Round trip");
  std::string bytes;
  // A 26-letter cycle instead of one repeated letter makes a range that is off by one byte
  // visible: offset 100 holds 'w' (100 % 26 = 22), and the last five bytes are "defgh".
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>('a' + i % 26);
  const std::int64_t used_before = storage_used();

  const Json fields = {{"contentType", "application/pdf"},
                       {"fileName", "Brochure \xC3\xBC \"final\".pdf"},
                       {"folderId", folder}};
  const Json ticket = ticket_for(admin_, fields);
  EXPECT_EQ(ticket["method"], "PUT");
  EXPECT_EQ(ticket["headers"]["Content-Type"], "application/pdf");
  // rfind with position 0 can match only at the very start, so comparing with 0 means "starts
  // with". The Content-Disposition checks below use the same idiom.
  EXPECT_EQ(std::string(ticket["uploadUrl"]).rfind(server_->origin(kOrg) + "/storage/", 0), 0u);
  ASSERT_EQ(put_bytes(ticket, bytes).status, 200);
  // Received but not confirmed: nothing is listed yet.
  EXPECT_TRUE(contents(folder)["files"].empty());
  ASSERT_EQ(
      call("POST", "/api/portal/files/upload-confirm", admin_, confirmation_of(ticket, fields))
          .status,
      200);
  // A repeated confirmation changes nothing.
  EXPECT_EQ(
      call("POST", "/api/portal/files/upload-confirm", admin_, confirmation_of(ticket, fields))
          .status,
      200);

  const Json listed = contents(folder)["files"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["sizeBytes"], bytes.size());
  // The version id handed out with the ticket is the one that gets listed, so the uploader knows
  // it before sending a byte.
  EXPECT_EQ(listed[0]["currentVersionId"], ticket["fileVersionId"]);
  EXPECT_EQ(listed[0]["shareStatus"], "draft");
  EXPECT_EQ(listed[0]["uploadedByRole"], "admin");
  EXPECT_EQ(listed[0]["ownerName"], "Ada North");
  EXPECT_EQ(listed[0]["location"]["projectFolderId"], acme_project_folder_);
  // Two confirmations were sent, yet usage may have grown by 70,000 bytes once; counting the
  // repeat would give 140,000.
  EXPECT_EQ(storage_used(), used_before + static_cast<std::int64_t>(bytes.size()));

  const auto download = fetch(url_of(ticket["fileVersionId"], "download-url"));
  ASSERT_EQ(download.status, 200);
  EXPECT_TRUE(download.body == bytes);
  EXPECT_EQ(download.header("Content-Type"), "application/pdf");
  EXPECT_EQ(download.header("X-Content-Type-Options"), "nosniff");
  // The plain filename is an ASCII fallback: the two UTF-8 bytes of the accented letter become two
  // underscores, and the quotes, which would end the quoted value, become one each. The filename*
  // part then carries the name as UTF-8.
  EXPECT_EQ(download.header("Content-Disposition")
                .rfind("attachment; filename=\"Brochure __ _final_.pdf\"; filename*=UTF-8''", 0),
            0u);

  const std::string preview = url_of(ticket["fileVersionId"], "preview-url");
  EXPECT_EQ(fetch(preview).header("Content-Disposition").rfind("inline;", 0), 0u);
  // Both ends of a byte range are included, so 100-199 is 100 bytes and equals substr(100, 100).
  const auto middle = fetch(preview, "bytes=100-199");
  EXPECT_EQ(middle.status, 206);
  EXPECT_EQ(middle.header("Content-Range"), "bytes 100-199/70000");
  EXPECT_TRUE(middle.body == bytes.substr(100, 100));
  // A range without a start counts from the end: the last five bytes.
  const auto tail = fetch(preview, "bytes=-5");
  EXPECT_EQ(tail.status, 206);
  EXPECT_TRUE(tail.body == bytes.substr(bytes.size() - 5));
  const auto beyond = fetch(preview, "bytes=70000-");
  EXPECT_EQ(beyond.status, 416);
  EXPECT_EQ(beyond.header("Content-Range"), "bytes */70000");
}

TEST_F(FilesTest, StorageAddressesRefuseTamperingAndExpiry) {
  const auto file = upload_text(admin_, acme_project_folder_, "signed.txt", "signed bytes");
  const std::string url = url_of(file.version_id, "preview-url");
  // Shows that the untouched address works; without it the refusals below could come from an
  // address that was wrong from the outset.
  ASSERT_EQ(fetch(url).status, 200);

  // Edits a copy and leaves `url` as it was, so each variant differs from the working address in
  // one place. The expectation names the missing piece if the address no longer contains it.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = url;
    const auto at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return changed.replace(at, from.size(), to);
  };
  // "signature=" has ten characters, hence the + 10. Everything after it is taken as the
  // signature, so it must be the last parameter.
  const std::string signature = url.substr(url.find("signature=") + 10);
  std::string flipped = signature;
  // Swaps the first character for one that is sure to differ: 'a' becomes 'b', anything else
  // becomes 'a'. The length stays the same, so the refusal is about the value.
  flipped[0] = flipped[0] == 'a' ? 'b' : 'a';
  // Four variants: a wrong signature, another disposition, an expiry made larger by a leading 9,
  // and no signature. The middle two keep the original signature, so they show that it covers both
  // disposition and expiry.
  for (const std::string& bad : {
           replaced(signature, flipped),
           replaced("disposition=inline", "disposition=attachment"),
           replaced("expires=", "expires=9"),
           replaced("&signature=" + signature, ""),
       }) {
    const auto reply = fetch(bad);
    EXPECT_EQ(reply.status, 403) << bad;
    EXPECT_TRUE(reply.body.find("signed bytes") == std::string::npos);
  }

  // An upload address cannot be used to read, nor a read address to write.
  const Json fields = {
      {"contentType", "text/plain"}, {"fileName", "late.txt"}, {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(admin_, fields);
  EXPECT_EQ(fetch(ticket["uploadUrl"]).status, 403);
  // Method, host and type are those of an ordinary upload, which leaves the read address as the
  // reason for the refusal.
  Call write{.method = "PUT",
             .host_label = kOrg,
             .path = path_of(url),
             .body = "x",
             .content_type = "text/plain"};
  EXPECT_EQ(server_->send(write).status, 403);
  // A transfer of another type than the ticket's is refused.
  Json other_type = ticket;
  // The change goes into a copy, because the ticket itself is needed again for the expiry check
  // below.
  other_type["headers"]["Content-Type"] = "text/html";
  EXPECT_EQ(put_bytes(other_type, "<script>").status, 415);

  // Two hours in milliseconds, 7,200,000, which outlasts both the read address and the ticket.
  // Nothing here turns the clock back, so the checks that need live addresses stand above this
  // line.
  server_->advance_clock(2 * 60 * 60 * 1000);
  EXPECT_EQ(fetch(url).status, 403);
  EXPECT_EQ(put_bytes(ticket, "too late").status, 403);
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", admin_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
}

TEST_F(FilesTest, AClientsAddressEndsWithTheShareAndEveryAddressKeepsToItsHost) {
  const auto file = upload_text(admin_, acme_project_folder_, "withdrawn.txt", "shared bytes");
  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/share", admin_,
                 {{"intent", "review"}})
                .status,
            200);
  const std::string theirs = url_of(file.version_id, "preview-url", acme_);
  // Two addresses for one version, one per viewer. Both must work before the withdrawal, so that
  // the difference afterwards can be put down to it.
  const std::string ours = url_of(file.version_id, "preview-url");
  ASSERT_EQ(fetch(theirs).status, 200);
  ASSERT_EQ(fetch(ours).status, 200);

  // On another organisation's host, or with the client's mark taken off, nothing is served.
  const auto fetch_on = [](const std::string& label, const std::string& url) {
    return server_->send(Call{.method = "GET", .host_label = label, .path = path_of(url)});
  };
  for (const auto& url : {theirs, ours}) {
    EXPECT_EQ(fetch_on("harbour-lights", url).status, 403) << url;
  }
  // Cuts from "&client=" up to "&signature=", which relies on the mark standing before the
  // signature. The signature itself is kept, so the refusal shows that the mark cannot be removed
  // without spoiling it.
  const auto mark = theirs.find("&client=");
  ASSERT_NE(mark, std::string::npos);
  const std::string unmarked = theirs.substr(0, mark) + theirs.substr(theirs.find("&signature="));
  EXPECT_EQ(fetch(unmarked).status, 403);

  // Withdrawn, the version is the agency's again: the client's address ends, ours still reads.
  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/withdraw", admin_).status,
            200);
  // The address is neither expired nor edited. It is refused because the share is looked at when
  // the bytes are requested, not just when the address is issued.
  const auto withdrawn = fetch(theirs);
  EXPECT_EQ(withdrawn.status, 403);
  EXPECT_EQ(error_of(withdrawn), "invalid_key");
  EXPECT_TRUE(withdrawn.body.find("shared bytes") == std::string::npos);
  EXPECT_EQ(fetch(ours).status, 200);
}

TEST_F(FilesTest, ConfirmationsAreCheckedAgainstTheirTicket) {
  const Json fields = {{"contentType", "text/plain"},
                       {"fileName", "ticket.txt"},
                       {"folderId", acme_project_folder_}};
  // The contributor asks for the ticket, so that the admin can play the other user below: even the
  // wider role does not let someone confirm a ticket that is not theirs.
  const Json ticket = ticket_for(contributor_, fields);
  // Nothing arrived yet.
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", contributor_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
  ASSERT_EQ(put_bytes(ticket, "ticket bytes").status, 200);

  // Another user's confirmation of this ticket answers as a missing ticket.
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", admin_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
  // Both altered copies start from the right confirmation and change one field, so the code can be
  // put down to that field.
  Json elsewhere = confirmation_of(ticket, fields);
  elsewhere["folderId"] = bloom_project_folder_;
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", contributor_, elsewhere)),
            "invalid_input");
  Json retyped = confirmation_of(ticket, fields);
  retyped["contentType"] = "image/png";
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", contributor_, retyped)),
            "content_type_mismatch");
  // The same ticket still goes through after three refusals since its bytes arrived, so a rejected
  // confirmation does not use it up.
  EXPECT_EQ(call("POST", "/api/portal/files/upload-confirm", contributor_,
                 confirmation_of(ticket, fields))
                .status,
            200);
  EXPECT_FALSE(find_by(contents(acme_project_folder_)["files"], "name", "ticket.txt").is_null());
}

TEST_F(FilesTest, TicketsRefuseWhatCannotBeStored) {
  const std::string folder = acme_project_folder_;
  // Stored first, so that the row asking for the same name has something to clash with.
  upload_text(admin_, folder, "taken.txt");
  // Rows mostly break one rule of an otherwise acceptable request. acme_client_ is the id of a
  // client and not of a folder, so it is not found. The last two vary the caller: a member sees
  // the folder but may not upload, while another client's user is told the folder does not exist.
  const struct {
    std::string token;
    Json fields;
    const char* code;
  } cases[] = {
      {admin_,
       {{"contentType", "text/html"}, {"fileName", "page.html"}, {"folderId", folder}},
       "unsupported_file_type"},
      {admin_,
       {{"contentType", "text/plain"}, {"fileName", "a/b.txt"}, {"folderId", folder}},
       "invalid_name"},
      {admin_,
       {{"contentType", "text/plain\r\nX: y"}, {"fileName", "a.txt"}, {"folderId", folder}},
       "invalid_input"},
      {admin_,
       {{"contentType", "text/plain"}, {"fileName", "taken.txt"}, {"folderId", folder}},
       "name_conflict"},
      {admin_, {{"contentType", "text/plain"}, {"fileName", "top.txt"}}, "folder_requires_project"},
      {admin_,
       {{"contentType", "text/plain"}, {"fileName", "client.txt"}, {"folderId", acme_client_}},
       "folder_not_found"},
      {member_,
       {{"contentType", "text/plain"}, {"fileName", "m.txt"}, {"folderId", folder}},
       "forbidden"},
      {bloom_,
       {{"contentType", "text/plain"}, {"fileName", "b.txt"}, {"folderId", folder}},
       "folder_not_found"},
  };
  // The refusals come at the ticket, before there is an address to send bytes to. A content type
  // with a line break in it is answered as "invalid_input", not as an unsupported type.
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-url", c.token, c.fields)), c.code)
        << c.fields.dump();
  }
}

TEST_F(FilesTest, TheStorageLimitRefusesUploadsThatWouldPassIt) {
  const std::int64_t used = storage_used();
  const Json fields = {
      {"contentType", "text/plain"}, {"fileName", "big.txt"}, {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(admin_, fields);
  ASSERT_EQ(put_bytes(ticket, std::string(1000, 'x')).status, 200);
  // The limit drops after the 1,000 bytes have arrived, so it is the confirmation that must
  // refuse: used + 1000 is one byte more than used + 999.
  set_storage_limit(used + 999);
  const auto refused =
      call("POST", "/api/portal/files/upload-confirm", admin_, confirmation_of(ticket, fields));
  EXPECT_EQ(error_of(refused), "storage_limit_exceeded");
  EXPECT_EQ(refused.json()["error"]["limitBytes"], used + 999);
  // Bytes that were received but refused do not count towards the usage.
  EXPECT_EQ(storage_used(), used);

  // With usage exactly at the limit there is no room left, and the ticket itself is refused.
  set_storage_limit(used);
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-url", admin_, fields)),
            "storage_limit_exceeded");
  // Later tests upload to the same organisation, so the override has to go.
  set_storage_limit(std::nullopt);
  EXPECT_TRUE(find_by(contents(acme_project_folder_)["files"], "name", "big.txt").is_null());
}

TEST_F(FilesTest, ACutOffTransferLeavesNothing) {
  const std::string folder = create_folder(acme_project_folder_, "Cut off");
  const Json fields = {
      {"contentType", "text/plain"}, {"fileName", "cut.txt"}, {"folderId", folder}};
  const Json ticket = ticket_for(admin_, fields);
  const std::int64_t used = storage_used();
  // A baseline is needed because unconfirmed transfers of other tests may still lie in this
  // folder.
  const auto incoming_before = files_in(incoming_dir());
  {
    // The inner block bounds the connection's life. The head announces 204,800 bytes and 40,960
    // follow, so 163,840 are still owed when the block ends.
    RawConnection connection(server_->endpoint());
    ASSERT_TRUE(connection.write(upload_head(ticket, 200 * 1024)));
    ASSERT_TRUE(connection.write(std::string(40 * 1024, 'x')));
    // Wait until the transfer has begun on disk, then drop the connection.
    EXPECT_TRUE(eventually([&] { return files_in(incoming_dir()) > incoming_before; }));
  }
  // Back to the earlier count means the partial file is gone. It is polled because the server
  // notices the closed connection in its own time.
  EXPECT_TRUE(eventually([&] { return files_in(incoming_dir()) == incoming_before; }));
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", admin_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
  EXPECT_TRUE(contents(folder)["files"].empty());
  EXPECT_EQ(storage_used(), used);
}

TEST_F(FilesTest, OneByteOverTheUploadLimitIsRefusedBeforeTheBody) {
  const Json fields = {
      {"contentType", "video/mp4"}, {"fileName", "huge.mp4"}, {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(admin_, fields);
  RawConnection connection(server_->endpoint());
  // 524,288,000 bytes are 500 MiB, and the head announces one more. No body is written, so a
  // server that waited for it before judging would give read_reply nothing to read.
  ASSERT_TRUE(connection.write(upload_head(ticket, 524'288'001)));
  const auto reply = connection.read_reply();
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(error_of(reply), "file_too_large");
}

TEST_F(FilesTest, UnconfirmedBytesAreCleanedUpAfterTheTicketExpires) {
  const Json fields = {{"contentType", "text/plain"},
                       {"fileName", "abandoned.txt"},
                       {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(admin_, fields);
  ASSERT_EQ(put_bytes(ticket, "left behind").status, 200);
  // The storage key is also the path below the incoming folder. Checking that the file exists
  // matters: without it, the wait at the end would succeed at once if nothing had been stored.
  const auto incoming = incoming_dir() / std::string(ticket["storageKey"]);
  ASSERT_TRUE(std::filesystem::exists(incoming));

  server_->advance_clock(2 * 60 * 60 * 1000);
  // No request sets off the cleanup; moving the clock past the ticket's life has to be enough.
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(incoming); }));
}

TEST_F(FilesTest, VersionsReplaceAndArchive) {
  const std::string folder = create_folder(acme_project_folder_, "Versions");
  const auto first = upload_text(admin_, folder, "logo.txt", "v1");
  // Naming a fileId in place of a folder makes this a further version of that file. The different
  // file name in the request does not lead to a second file.
  const auto second =
      upload(admin_,
             {{"contentType", "text/plain"}, {"fileName", "logo-2.txt"}, {"fileId", first.file_id}},
             "version two");
  EXPECT_EQ(second.file_id, first.file_id);
  // The newest version comes first, so index 0 is version 2.
  Json versions = call("GET", "/api/portal/files/" + first.file_id + "/versions", admin_).json();
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0]["versionNumber"], 2);
  EXPECT_EQ(versions[1]["versionNumber"], 1);
  Json file = call("GET", "/api/portal/files/" + first.file_id, admin_).json();
  EXPECT_EQ(file["currentVersionId"], second.version_id);
  // "version two" is 11 bytes long: the size shown for a file is that of its current version, not
  // the sum of its versions.
  EXPECT_EQ(file["sizeBytes"], 11);

  // Archiving the newest version makes the one before it current again.
  EXPECT_EQ(call("DELETE", "/api/portal/versions/" + second.version_id, admin_).status, 200);
  EXPECT_EQ(error_of(call("DELETE", "/api/portal/versions/" + second.version_id, admin_)),
            "already_archived");
  file = call("GET", "/api/portal/files/" + first.file_id, admin_).json();
  EXPECT_EQ(file["currentVersionId"], first.version_id);

  // Replacing archives the replaced file; the new one takes its name and place.
  const auto replacement = upload(admin_,
                                  {{"contentType", "text/plain"},
                                   {"fileName", "logo.txt"},
                                   {"folderId", folder},
                                   {"replacesFileId", first.file_id}},
                                  "replacement");
  const Json listed = contents(folder)["files"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], replacement.file_id);
  // An archived file is gone for the admin too, not just from the listing.
  EXPECT_EQ(error_of(call("GET", "/api/portal/files/" + first.file_id, admin_)), "file_not_found");
}

TEST_F(FilesTest, ShareStatesChangeAsTheReviewGoes) {
  const std::string folder = create_folder(acme_project_folder_, "Review");
  // The state is read back from the version list and not taken from the action's reply, so it is
  // what the server kept. "draft/-" means neither shared nor decided.
  const auto shared_state = [&](const Uploaded& file) {
    const Json version =
        call("GET", "/api/portal/files/" + file.file_id + "/versions", admin_).json()[0];
    return version["shareStatus"].get<std::string>() + "/" +
           (version["reviewDecision"].is_null() ? "-"
                                                : version["reviewDecision"].get<std::string>());
  };
  // Keeps the target fixed while the token varies, so a row can try the same action as admin, as
  // the project's client or as another client.
  const auto act = [&](const Uploaded& file, const std::string& token, const std::string& action,
                       const Json& body = nullptr) {
    return call("POST", "/api/portal/versions/" + file.version_id + "/" + action, token, body);
  };

  // In "approve a delivery" admin first shares with intent "delivery"; acme's approval then fails
  // because a delivery is not up for review, and the state stays "shared/-". Codes tell who from
  // when: a wrong caller gets "forbidden" or "file_version_not_found", a wrong moment
  // "invalid_review_transition".
  const struct {
    const char* what;
    std::vector<std::pair<std::string, Json>> before;  // agency steps that lead to the state
    std::string token;
    std::string action;
    Json body;
    std::string code;  // empty for success
    std::string state;
  } cases[] = {
      {"share for review", {}, admin_, "share", {{"intent", "review"}}, "", "shared_for_review/-"},
      {"deliver", {}, admin_, "share", {{"intent", "delivery"}}, "", "shared/-"},
      {"members share too",
       {},
       member_,
       "share",
       {{"intent", "review"}},
       "",
       "shared_for_review/-"},
      {"clients cannot share",
       {},
       acme_,
       "share",
       {{"intent", "review"}},
       "file_version_not_found",
       "draft/-"},
      {"unknown intent", {}, admin_, "share", {{"intent", "later"}}, "invalid_input", "draft/-"},
      {"approve a draft", {}, acme_, "approve", nullptr, "file_version_not_found", "draft/-"},
      {"approve a review",
       {{"share", {{"intent", "review"}}}},
       acme_,
       "approve",
       nullptr,
       "",
       "shared_for_review/approved"},
      {"request changes before saying what",
       {{"share", {{"intent", "review"}}}},
       acme_,
       "request-changes",
       nullptr,
       "review_requires_comment",
       "shared_for_review/-"},
      {"the agency cannot decide",
       {{"share", {{"intent", "review"}}}},
       admin_,
       "approve",
       nullptr,
       "forbidden",
       "shared_for_review/-"},
      {"another client cannot decide",
       {{"share", {{"intent", "review"}}}},
       bloom_,
       "approve",
       nullptr,
       "file_version_not_found",
       "shared_for_review/-"},
      {"approve a delivery",
       {{"share", {{"intent", "delivery"}}}},
       acme_,
       "approve",
       nullptr,
       "invalid_review_transition",
       "shared/-"},
      {"withdraw a review",
       {{"share", {{"intent", "review"}}}},
       admin_,
       "withdraw",
       nullptr,
       "",
       "draft/-"},
      {"withdraw a delivery",
       {{"share", {{"intent", "delivery"}}}},
       admin_,
       "withdraw",
       nullptr,
       "",
       "draft/-"},
      {"withdraw a draft", {}, admin_, "withdraw", nullptr, "invalid_review_transition", "draft/-"},
      {"clients cannot withdraw",
       {{"share", {{"intent", "review"}}}},
       acme_,
       "withdraw",
       nullptr,
       "forbidden",
       "shared_for_review/-"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new file per row keeps rows independent, so they can be reordered or added to without
    // upsetting the others.
    const auto file = upload_text(admin_, folder, "state-" + std::to_string(n++) + ".txt");
    for (const auto& [action, body] : c.before)
      ASSERT_EQ(act(file, admin_, action, body).status, 200);
    const auto reply = act(file, c.token, c.action, c.body);
    EXPECT_EQ(error_of(reply), c.code) << c.what << ": " << reply.body;
    // Reading the state after refusals too catches an action that answers with an error but takes
    // effect all the same.
    EXPECT_EQ(shared_state(file), c.state) << c.what;
  }

  // A decided version cannot be withdrawn, nor decided again.
  const auto decided = upload_text(admin_, folder, "decided.txt");
  act(decided, admin_, "share", {{"intent", "review"}});
  ASSERT_EQ(act(decided, acme_, "approve").status, 200);
  EXPECT_EQ(error_of(act(decided, admin_, "withdraw")), "invalid_review_transition");
  // The missing comment would be refused as well, but the transition is judged first, so that is
  // the code to expect.
  EXPECT_EQ(error_of(act(decided, acme_, "request-changes")), "invalid_review_transition");
}

TEST_F(FilesTest, SharingMailsTheClientAndDecisionsMailTheAdmins) {
  const auto file = upload_text(admin_, acme_project_folder_, "mailed.txt");
  // Fetches the list anew at each call, so mails sent in between are included. No token or
  // organisation is given, and the Accept header asks for JSON.
  auto outbox = [] {
    Call c{.path = "/dev/outbox"};
    c.headers.emplace("Accept", "application/json");
    return server_->send(c).json();
  };
  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/share", admin_,
                 {{"intent", "review"}, {"note", "  Please look at page 2  "}})
                .status,
            200);
  // The share's mail is expected at the head of the outbox. Its text must hold the trimmed note
  // and a link to the file's page.
  Json mail = outbox()[0];
  EXPECT_EQ(mail["to"], "client@acme.test");
  EXPECT_NE(std::string(mail["text"]).find("Note: Please look at page 2\n"), std::string::npos);
  EXPECT_NE(std::string(mail["text"]).find("/files/file/" + file.file_id), std::string::npos);
  // Looks at the whole outbox, so a second mail about this file to someone other than the client
  // would be caught. It must precede the approval, whose mail also names the file but goes to the
  // admin.
  for (const auto& message : outbox()) {
    if (std::string(message["subject"]).find("mailed.txt") == std::string::npos) continue;
    EXPECT_EQ(message["to"], "client@acme.test");
  }

  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/approve", acme_).status,
            200);
  mail = outbox()[0];
  EXPECT_EQ(mail["to"], "admin@studio-north.test");
  EXPECT_NE(std::string(mail["subject"]).find("Cleo Acme approved mailed.txt"), std::string::npos);
}

TEST_F(FilesTest, BulkSharingAnswersPerVersion) {
  const std::string folder = create_folder(acme_project_folder_, "Bulk");
  const auto fresh = upload_text(admin_, folder, "fresh.txt");
  const auto again = upload_text(admin_, folder, "again.txt");
  call("POST", "/api/portal/versions/" + again.version_id + "/share", admin_,
       {{"intent", "review"}});
  // Uploaded by the client into the agency's folder, so being in the right folder does not make it
  // shareable: its bulk result is an error.
  const auto theirs = upload_text(acme_, folder, "theirs.txt");
  const auto foreign = upload_text(admin_, bloom_project_folder_, "foreign.txt");

  // The version shared above is still among the two expected here, although the bulk call then
  // answers "already_shared" for it.
  const Json targets =
      call("GET", "/api/portal/folders/" + folder + "/shareable-versions", admin_).json();
  EXPECT_EQ(targets.size(), 2u);  // the client's own upload is not the agency's to share
  EXPECT_FALSE(find_by(targets, "fileVersionId", fresh.version_id).is_null());

  // One call mixes good and bad ids. It must give five results in the order of the ids, and the
  // errors in the middle must not keep the last id from being shared.
  const Json results =
      call(
          "POST", "/api/portal/versions/share", admin_,
          {{"fileVersionIds",
            {fresh.version_id, again.version_id, theirs.version_id, "missing", foreign.version_id}},
           {"intent", "review"}})
          .json();
  ASSERT_EQ(results.size(), 5u);
  const char* expected[] = {"shared", "already_shared", "error", "error", "shared"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(results[i]["status"], expected[i]) << i;
  EXPECT_EQ(error_of(call("POST", "/api/portal/versions/share", acme_,
                          {{"fileVersionIds", {fresh.version_id}}, {"intent", "review"}})),
            "forbidden");
}

// What people write and name is refused alike wherever it enters: a share note as a comment,
// a search as words, a folder or file name as a name that shows.
TEST_F(FilesTest, WrittenInputIsRefusedWhereverItEnters) {
  const std::string folder = create_folder(acme_project_folder_, "Written input");
  const auto file = upload_text(admin_, folder, "noted.txt");
  const std::string share = "/api/portal/versions/" + file.version_id + "/share";
  // The length is given because a plain C string would end at the NUL and leave just "a", which is
  // an acceptable note.
  const std::string nul("a\0b", 3);
  // Not empty, yet it shows nothing, so a check that looks for an empty string or ordinary blanks
  // would let it pass.
  const std::string zero_width = "\xE2\x80\x8B";
  // The same kinds of text enter by several routes: notes, searches, folder names, renames and
  // upload tickets. Free text answers "invalid_input" and names answer "invalid_name". For files
  // the ".png" would be visible, so a visible extension does not make up for an invisible name.
  const struct {
    const char* what;
    std::string method;
    std::string path;
    Json body;
    const char* code;
  } cases[] = {
      {"a share note holding NUL",
       "POST",
       share,
       {{"intent", "review"}, {"note", nul}},
       "invalid_input"},
      {"a share note of 100,000 characters",
       "POST",
       share,
       {{"intent", "review"}, {"note", std::string(100000, 'n')}},
       "invalid_input"},
      {"a share note that shows nothing",
       "POST",
       share,
       {{"intent", "review"}, {"note", zero_width}},
       "invalid_input"},
      {"a bulk share note holding NUL",
       "POST",
       "/api/portal/versions/share",
       {{"fileVersionIds", {file.version_id}}, {"intent", "review"}, {"note", nul}},
       "invalid_input"},
      {"a search holding NUL", "GET", "/api/portal/search?q=a%00b", nullptr, "invalid_input"},
      {"a search holding an escape character", "GET", "/api/portal/search?q=a%1Bb", nullptr,
       "invalid_input"},
      {"a search that is not UTF-8", "GET", "/api/portal/search?q=a%FFb", nullptr, "invalid_input"},
      {"a folder named by a zero-width space",
       "POST",
       "/api/portal/folders",
       {{"name", zero_width}, {"parentFolderId", folder}},
       "invalid_name"},
      {"a folder named by invisible spaces",
       "POST",
       "/api/portal/folders",
       {{"name", "\xE3\x80\x80" + zero_width}, {"parentFolderId", folder}},
       "invalid_name"},
      {"a folder named by a blank Braille pattern",
       "POST",
       "/api/portal/folders",
       {{"name", "\xE2\xA0\x80"}, {"parentFolderId", folder}},
       "invalid_name"},
      {"a file renamed to an invisible name",
       "PATCH",
       "/api/portal/files/" + file.file_id,
       {{"name", zero_width + ".png"}},
       "invalid_name"},
      {"an upload of an invisible name",
       "POST",
       "/api/portal/files/upload-url",
       {{"contentType", "image/png"}, {"fileName", zero_width + ".png"}, {"folderId", folder}},
       "invalid_name"},
  };
  for (const auto& c : cases) {
    // Sent as admin, who may do all of these things with proper input, so missing rights cannot be
    // the cause of a refusal.
    const auto reply = call(c.method, c.path, admin_, c.body);
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    EXPECT_EQ(error_of(reply), c.code) << c.what;
  }
  // Nothing was shared, named or kept on the way.
  const Json versions =
      call("GET", "/api/portal/files/" + file.file_id + "/versions", admin_).json();
  EXPECT_EQ(versions[0]["shareStatus"], "draft");
  // An empty list covers the three folder rows at once, and the file check below covers the
  // rename.
  EXPECT_TRUE(contents(folder)["folders"].empty());
  EXPECT_EQ(contents(folder)["files"][0]["name"], "noted.txt");
}

TEST_F(FilesTest, MovesStayInsideTheirProjectAndTheirTree) {
  const std::string outer = create_folder(acme_project_folder_, "Outer");
  const std::string inner = create_folder(outer, "Inner");
  const std::string other = create_folder(acme_project_folder_, "Other");
  const auto file = upload_text(admin_, outer, "move-me.txt");
  // Same name as the file in `outer`, on purpose: moving that one here has to clash until it is
  // renamed or replaces this one.
  upload_text(admin_, other, "move-me.txt");
  const std::string clash_id = find_by(contents(other)["files"], "name", "move-me.txt")["id"];
  // Without a parent the listing shows the top level, where staff find the client folders that lie
  // above the projects.
  const Json home = call("GET", "/api/portal/folders/contents", admin_).json();
  const std::string client_root = find_by(home["folders"], "name", "Acme Co")["id"];

  // Returns "" for a move that went through. `parent` is JSON and not a string, so that null can
  // ask for the top level.
  const auto move_folder = [&](const std::string& id, const Json& parent) {
    return error_of(
        call("PATCH", "/api/portal/folders/" + id, admin_, {{"parentFolderId", parent}}));
  };
  // `inner` lies in `outer`, so this move would cut both off in a loop. Moving a folder into
  // itself counts as the same mistake.
  EXPECT_EQ(move_folder(outer, inner), "cannot_move_into_own_descendant");
  EXPECT_EQ(move_folder(outer, outer), "cannot_move_into_own_descendant");
  // The admin may work in both projects, so it is the crossing from one project to the other that
  // is refused. The next two lines try a project folder and a client folder, which may not be
  // moved at all.
  EXPECT_EQ(move_folder(outer, bloom_project_folder_), "forbidden");
  EXPECT_EQ(move_folder(acme_project_folder_, other), "forbidden");
  EXPECT_EQ(move_folder(client_root, nullptr), "forbidden");
  EXPECT_EQ(move_folder(inner, "missing"), "parent_folder_not_found");
  EXPECT_EQ(move_folder(inner, other), "");
  EXPECT_EQ(contents(other)["folders"][0]["id"], inner);

  const auto move_file = [&](const Json& body) {
    return error_of(call("PATCH", "/api/portal/files/" + file.file_id, admin_, body));
  };
  // These steps build on one another. A taken name blocks the move, the same move with a new name
  // succeeds, the next line brings the file back under its old name, and the last one moves it
  // again by replacing the file in the way.
  EXPECT_EQ(move_file({{"folderId", bloom_project_folder_}}), "forbidden");
  EXPECT_EQ(move_file({{"folderId", other}}), "name_conflict");
  EXPECT_EQ(move_file({{"folderId", other}, {"name", "move-me (1).txt"}}), "");
  EXPECT_EQ(move_file({{"folderId", outer}, {"name", "move-me.txt"}}), "");
  EXPECT_EQ(move_file({{"folderId", other}, {"replacesFileId", clash_id}}), "");
  const Json moved = contents(other)["files"];
  // One file is left: the replaced one is archived, and the copy under the "(1)" name had been
  // moved back out.
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0]["id"], file.file_id);

  // Protected folders keep their place and name.
  const Json top = call("GET", "/api/portal/folders/contents", admin_).json();
  EXPECT_EQ(error_of(call("PATCH", "/api/portal/folders/" + client_root, admin_, {{"name", "X"}})),
            "forbidden");
  EXPECT_EQ(error_of(call("DELETE", "/api/portal/folders/" + acme_project_folder_, admin_)),
            "forbidden");
  EXPECT_FALSE(top["folders"].empty());
}

TEST_F(FilesTest, NestedFoldersAreCreatedByNameWithClearClashes) {
  const std::string upload_root = create_folder(acme_project_folder_, "Shoot");
  // Made by the contributor, who may create folders, unlike the member and the client tried
  // further down.
  const std::string day = create_folder(upload_root, "Day 1", contributor_);
  create_folder(day, "Raw", contributor_);
  const Json path = call("GET", "/api/portal/folders/path?folderId=" + day, admin_).json();
  ASSERT_EQ(path.size(), 4u);  // client, project, Shoot, Day 1
  EXPECT_EQ(path[1]["id"], acme_project_folder_);
  EXPECT_EQ(path[3]["name"], "Day 1");
  // One entry fewer than for the admin: the client folder is left out.
  const Json client_path = call("GET", "/api/portal/folders/path?folderId=" + day, acme_).json();
  ASSERT_EQ(client_path.size(), 3u);  // a client's tree starts at the project
  // Without a folderId the path is that of the top level, an empty list and not an error.
  EXPECT_TRUE(call("GET", "/api/portal/folders/path", admin_).json().empty());

  // Returns the error code, or "" when the folder was created.
  const auto create = [&](const std::string& token, const Json& parent, const std::string& name) {
    return error_of(
        call("POST", "/api/portal/folders", token, {{"name", name}, {"parentFolderId", parent}}));
  };
  EXPECT_EQ(create(admin_, upload_root, "Day 1"), "name_taken");
  EXPECT_EQ(create(admin_, upload_root, ".."), "invalid_name");
  EXPECT_EQ(create(admin_, "missing", "New"), "parent_folder_not_found");
  EXPECT_EQ(create(member_, upload_root, "New"), "forbidden");
  EXPECT_EQ(create(acme_, upload_root, "New"), "forbidden");
  // An archived folder's name is free again, and its contents are gone from listings.
  upload_text(admin_, day, "inside.txt");
  ASSERT_EQ(call("DELETE", "/api/portal/folders/" + day, admin_).status, 200);
  // The same name answered "name_taken" a few lines up, so it is the archiving that freed it. The
  // new folder has another id, and the old one stays unreachable below.
  EXPECT_EQ(create(admin_, upload_root, "Day 1"), "");
  EXPECT_EQ(error_of(call("GET", "/api/portal/folders/contents?parentFolderId=" + day, admin_)),
            "folder_not_found");
}

// Who sees and may do what, for every kind of caller over every file endpoint.
TEST_F(FilesTest, VisibilityAndPermissionsHoldForEveryCaller) {
  const std::string folder = create_folder(acme_project_folder_, "Access");
  const auto draft = upload_text(admin_, folder, "draft.txt");
  const auto shared = upload_text(admin_, folder, "shared.txt");
  // Leaves three kinds of file once the next line has run: a draft, one out for review and one
  // uploaded by the client.
  call("POST", "/api/portal/versions/" + shared.version_id + "/share", admin_,
       {{"intent", "review"}});
  const auto acme_upload = upload_text(acme_, folder, "from-acme.txt");
  // The same account as contributor_, signed in once more. The table uses this session on another
  // organisation's host, where the account has other rights and studio-north's folders are not
  // found.
  const std::string harbour = server_->sign_in("freelancer@vellumdesk.test");

  struct Caller {
    const char* name;
    std::string token;
    std::string org;
  };
  // Position is meaning here: caller i is checked against codes[i], so both lists must keep the
  // same order.
  const Caller callers[] = {
      {"admin", admin_, kOrg},
      {"member", member_, kOrg},
      {"contributor", contributor_, kOrg},
      {"acme", acme_, kOrg},
      {"bloom", bloom_, kOrg},
      {"other org admin", harbour, "harbour-lights"},
  };
  const std::string v = "/api/portal/versions/";
  const std::string f = "/api/portal/files/";
  // "Not found" is the answer for something the caller may not even know of, "forbidden" for
  // something they see but may not do. Changing rows work on the same files as the others, so
  // acme's deletion of its upload stands after the rows that need it. Three staff callers give the
  // shared file the same new name in turn, so renaming a file to its present name must succeed.
  const struct {
    std::string method;
    std::string path;
    Json body;
    // Expected code per caller, in the order above; "" is success.
    std::array<const char*, 6> codes;
  } rows[] = {
      {"GET",
       "/api/portal/folders/contents?parentFolderId=" + folder,
       nullptr,
       {"", "", "", "", "folder_not_found", "folder_not_found"}},
      {"GET",
       "/api/portal/folders/path?folderId=" + folder,
       nullptr,
       {"", "", "", "", "folder_not_found", "folder_not_found"}},
      {"GET",
       f + draft.file_id,
       nullptr,
       {"", "", "", "file_not_found", "file_not_found", "file_not_found"}},
      {"GET", f + shared.file_id, nullptr, {"", "", "", "", "file_not_found", "file_not_found"}},
      {"GET",
       f + acme_upload.file_id,
       nullptr,
       {"", "", "", "", "file_not_found", "file_not_found"}},
      {"GET",
       f + shared.file_id + "/versions",
       nullptr,
       {"", "", "", "", "file_not_found", "file_not_found"}},
      {"GET",
       v + draft.version_id + "/preview-url",
       nullptr,
       {"", "", "", "file_version_not_found", "file_version_not_found", "file_version_not_found"}},
      {"GET",
       v + shared.version_id + "/preview-url",
       nullptr,
       {"", "", "", "", "file_version_not_found", "file_version_not_found"}},
      {"GET",
       v + shared.version_id + "/download-url",
       nullptr,
       {"", "", "", "", "file_version_not_found", "file_version_not_found"}},
      {"GET",
       "/api/portal/folders/" + folder + "/shareable-versions",
       nullptr,
       {"", "", "", "forbidden", "folder_not_found", "folder_not_found"}},
      {"POST",
       v + draft.version_id + "/withdraw",
       nullptr,
       {"invalid_review_transition", "invalid_review_transition", "invalid_review_transition",
        "file_version_not_found", "file_version_not_found", "file_version_not_found"}},
      {"POST",
       v + shared.version_id + "/approve",
       nullptr,
       {"forbidden", "forbidden", "forbidden", "", "file_version_not_found",
        "file_version_not_found"}},
      {"PATCH",
       f + shared.file_id,
       {{"name", "renamed.txt"}},
       {"", "", "", "forbidden", "file_not_found", "file_not_found"}},
      {"PATCH",
       f + acme_upload.file_id,
       {{"name", "from-acme.txt"}},
       {"", "", "", "", "file_not_found", "file_not_found"}},
      {"DELETE",
       f + acme_upload.file_id + "/my-upload",
       nullptr,
       {"forbidden", "forbidden", "forbidden", "", "file_not_found", "file_not_found"}},
      {"GET", "/api/portal/all-files", nullptr, {"", "", "", "forbidden", "forbidden", ""}},
      {"GET", "/api/portal/client-uploads", nullptr, {"", "", "", "forbidden", "forbidden", ""}},
  };
  for (const auto& row : rows) {
    // Seventeen rows times six callers make 102 requests. The number of callers must not exceed
    // the six codes a row holds, since `codes` is indexed with the same i.
    for (std::size_t i = 0; i < std::size(callers); ++i) {
      const auto reply = call(row.method, row.path, callers[i].token, row.body, callers[i].org);
      EXPECT_EQ(error_of(reply), row.codes[i])
          << row.method << " " << row.path << " as " << callers[i].name << ": " << reply.body;
    }
  }
}

TEST_F(FilesTest, ListsShowEachCallerTheirOwnShare) {
  const std::string folder = create_folder(acme_project_folder_, "Lists");
  const auto draft = upload_text(admin_, folder, "draft-list.txt");
  const auto shared = upload_text(admin_, folder, "shared-list.txt");
  call("POST", "/api/portal/versions/" + shared.version_id + "/share", admin_,
       {{"intent", "delivery"}});
  // Added after the share, so the file now has a shared version 1 under a draft version 2, and the
  // two sides must see different current versions.
  const auto second = upload(
      admin_,
      {{"contentType", "text/plain"}, {"fileName", "shared-list.txt"}, {"fileId", shared.file_id}},
      "a draft second version");
  const auto mine = upload_text(acme_, folder, "acme-list.txt");

  const Json client_view = contents(folder, acme_)["files"];
  EXPECT_TRUE(find_by(client_view, "id", draft.file_id).is_null());
  const Json seen = find_by(client_view, "id", shared.file_id);
  // The client's current version is the newest one shared with them, not the newer draft.
  EXPECT_EQ(seen["currentVersionId"], shared.version_id);
  // The draft version is missing from the client's version list too, not merely passed over as the
  // current one.
  EXPECT_EQ(call("GET", "/api/portal/files/" + shared.file_id + "/versions", acme_).json().size(),
            1u);
  // Staff see the draft, the shared file and the client's upload.
  EXPECT_EQ(contents(folder)["files"].size(), 3u);
  EXPECT_EQ(find_by(contents(folder)["files"], "id", shared.file_id)["currentVersionId"],
            second.version_id);

  // A client's top level is its project folder; the client folder above it, which staff see, does
  // not appear.
  const Json top = call("GET", "/api/portal/folders/contents", acme_).json();
  EXPECT_EQ(top["folders"].size(), 1u);
  EXPECT_EQ(top["folders"][0]["id"], acme_project_folder_);
  EXPECT_EQ(top["folders"][0]["projectId"].is_string(), true);

  const Json my_files = call("GET", "/api/portal/my-files", acme_).json();
  EXPECT_FALSE(find_by(my_files, "id", shared.file_id).is_null());
  EXPECT_TRUE(find_by(my_files, "id", draft.file_id).is_null());
  EXPECT_EQ(find_by(my_files, "id", shared.file_id)["location"]["projectFolderId"],
            acme_project_folder_);

  const Json uploads = call("GET", "/api/portal/client-uploads/mine", acme_).json();
  // `location` is a list from the client downwards: index 0 carries the client's id and index 2
  // names the folder.
  const Json entry = find_by(uploads, "id", mine.file_id);
  ASSERT_FALSE(entry.is_null());
  EXPECT_EQ(entry["kind"], "document");
  EXPECT_EQ(entry["uploadedByName"], "Cleo Acme");
  EXPECT_EQ(entry["location"][0]["clientId"], acme_client_);
  EXPECT_EQ(entry["location"][2]["name"], "Lists");
  EXPECT_FALSE(
      find_by(call("GET", "/api/portal/client-uploads?clientId=" + acme_client_, admin_).json(),
              "id", mine.file_id)
          .is_null());
  EXPECT_TRUE(
      find_by(call("GET", "/api/portal/client-uploads?clientId=" + bloom_client_, admin_).json(),
              "id", mine.file_id)
          .is_null());

  // Deleting one's own upload frees its storage for good.
  const std::int64_t used = storage_used();
  ASSERT_EQ(call("DELETE", "/api/portal/files/" + mine.file_id + "/my-upload", acme_).status, 200);
  EXPECT_EQ(storage_used(), used - static_cast<std::int64_t>(std::string("hello").size()));
  EXPECT_TRUE(
      find_by(call("GET", "/api/portal/client-uploads/mine", acme_).json(), "id", mine.file_id)
          .is_null());
}

// Listings are kept between requests: every write that can change one must show in the very
// next listing, for staff and for the client, though both listings were read just before.
TEST_F(FilesTest, EveryChangeShowsInTheNextListing) {
  // The surroundings of one case: a folder holding one child folder and one file, so that the
  // expected counts start from one of each.
  struct Scene {
    std::string folder;
    std::string child;
    Uploaded file;  // shared for review, so the client sees it too
  };
  const auto file_in = [](const Json& listing, const std::string& id) {
    return find_by(listing["files"], "id", id);
  };
  // Throws on a failed request, so a change that did not happen is not mistaken for a listing that
  // failed to show it.
  const auto act = [](const std::string& method, const std::string& path, const std::string& token,
                      const Json& body = nullptr) {
    const auto reply = call(method, path, token, body);
    if (reply.status >= 300) throw std::runtime_error(path + " failed: " + reply.body);
  };
  const auto rename_self = [](const std::string& token, const std::string& name) {
    const auto reply = server_->post("/api/auth/update-user", {{"name", name}}, token);
    if (reply.status != 200) throw std::runtime_error("rename failed: " + reply.body);
  };
  // A case makes one change and then says how the next listings must look to staff and to the
  // client. `undo` does nothing unless given, and is needed where a change reaches beyond the
  // case's own folder.
  const struct {
    const char* what;
    std::function<void(const Scene&)> change;
    std::function<bool(const Json& staff, const Json& client, const Scene&)> shows;
    std::function<void()> undo = [] {};
  } cases[] = {
      {"a file renamed",
       [&](const Scene& s) {
         act("PATCH", "/api/portal/files/" + s.file.file_id, admin_, {{"name", "renamed.txt"}});
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         return file_in(staff, s.file.file_id)["name"] == "renamed.txt" &&
                file_in(client, s.file.file_id)["name"] == "renamed.txt";
       }},
      {"a file moved into the child folder",
       [&](const Scene& s) {
         act("PATCH", "/api/portal/files/" + s.file.file_id, admin_, {{"folderId", s.child}});
       },
       [&](const Json& staff, const Json& client, const Scene&) {
         return staff["files"].empty() && client["files"].empty();
       }},
      {"a file archived",
       [&](const Scene& s) { act("DELETE", "/api/portal/files/" + s.file.file_id, admin_); },
       [&](const Json& staff, const Json& client, const Scene&) {
         return staff["files"].empty() && client["files"].empty();
       }},
      {"an upload confirmed", [&](const Scene& s) { upload_text(admin_, s.folder, "second.txt"); },
       [&](const Json& staff, const Json& client, const Scene&) {
         // The new file is a draft, so staff count two and the client still one.
         return staff["files"].size() == 2 && client["files"].size() == 1;
       }},
      {"a client's upload", [&](const Scene& s) { upload_text(acme_, s.folder, "from-acme.txt"); },
       [&](const Json& staff, const Json& client, const Scene&) {
         // The client's own upload needs no share, so it is visible to both sides at once.
         return staff["files"].size() == 2 && client["files"].size() == 2;
       }},
      {"a new version",
       [&](const Scene& s) {
         upload(admin_,
                {{"contentType", "text/plain"},
                 {"fileName", "shared.txt"},
                 {"fileId", s.file.file_id}},
                "a longer second version");
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         // The new text is 23 bytes long. Staff see the size of the new draft, while the client
         // stays on the version shared with them.
         return file_in(staff, s.file.file_id)["sizeBytes"] == 23 &&
                file_in(client, s.file.file_id)["currentVersionId"] == s.file.version_id;
       }},
      {"a share withdrawn",
       [&](const Scene& s) {
         act("POST", "/api/portal/versions/" + s.file.version_id + "/withdraw", admin_);
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         // The two listings part here: the file stays with staff as a draft and vanishes from the
         // client's.
         return file_in(staff, s.file.file_id)["shareStatus"] == "draft" && client["files"].empty();
       }},
      {"the client's approval",
       [&](const Scene& s) {
         act("POST", "/api/portal/versions/" + s.file.version_id + "/approve", acme_);
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         return file_in(staff, s.file.file_id)["reviewDecision"] == "approved" &&
                file_in(client, s.file.file_id)["reviewDecision"] == "approved";
       }},
      {"a child folder renamed",
       [&](const Scene& s) {
         act("PATCH", "/api/portal/folders/" + s.child, admin_, {{"name", "Renamed child"}});
       },
       [&](const Json& staff, const Json& client, const Scene&) {
         return staff["folders"][0]["name"] == "Renamed child" &&
                client["folders"][0]["name"] == "Renamed child";
       }},
      {"a child folder made", [&](const Scene& s) { create_folder(s.folder, "Another child"); },
       [&](const Json& staff, const Json& client, const Scene&) {
         return staff["folders"].size() == 2 && client["folders"].size() == 2;
       }},
      {"a child folder archived",
       [&](const Scene& s) { act("DELETE", "/api/portal/folders/" + s.child, admin_); },
       [&](const Json& staff, const Json& client, const Scene&) {
         return staff["folders"].empty() && client["folders"].empty();
       }},
      {"the project renamed",
       [&](const Scene& s) {
         // The scene knows just its folder, so the project's id is taken from the file's location.
         const std::string project = contents(s.folder)["files"][0]["location"]["projectId"];
         act("PATCH", "/api/portal/projects/" + project, admin_, {{"name", "Summer campaign"}});
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         return file_in(staff, s.file.file_id)["location"]["projectName"] == "Summer campaign" &&
                file_in(client, s.file.file_id)["location"]["projectName"] == "Summer campaign";
       },
       [&] {
         // `undo` gets no scene, so it finds the project by its changed name. The old name has to
         // return because the project is shared by the whole suite.
         for (const auto& entry : call("GET", "/api/portal/projects", admin_).json()) {
           if (entry["name"] == "Summer campaign") {
             act("PATCH", "/api/portal/projects/" + entry["id"].get<std::string>(), admin_,
                 {{"name", "Spring campaign"}});
           }
         }
       }},
      {"the owner's name changed",
       [&](const Scene& s) {
         upload_text(acme_, s.folder, "from-acme.txt");
         // The upload just above has already changed the listing. Reading both again makes sure
         // that listings with the old name are kept, so the rename is really put to the test.
         contents(s.folder);
         contents(s.folder, acme_);
         rename_self(acme_, "Cleo Renamed");
       },
       [&](const Json& staff, const Json& client, const Scene&) {
         return find_by(staff["files"], "name", "from-acme.txt")["ownerName"] == "Cleo Renamed" &&
                find_by(client["files"], "name", "from-acme.txt")["ownerName"] == "Cleo Renamed";
       },
       [&] { rename_self(acme_, "Cleo Acme"); }},
      {"a row written straight into the database",
       [&](const Scene& s) {
         // This write goes past the server's own request handling, so the next listing must notice
         // a change that no request announced.
         db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
         db.execute("UPDATE files SET name = 'by hand.txt' WHERE id = ?", s.file.file_id);
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         return file_in(staff, s.file.file_id)["name"] == "by hand.txt" &&
                file_in(client, s.file.file_id)["name"] == "by hand.txt";
       }},
  };
  // Gives each of the fourteen cases its own folder, "Fresh 1" to "Fresh 14", so the counts in
  // `shows` are not upset by earlier cases.
  int made = 0;
  for (const auto& c : cases) {
    Scene scene;
    scene.folder = create_folder(acme_project_folder_, "Fresh " + std::to_string(++made));
    scene.child = create_folder(scene.folder, "Child");
    scene.file = upload_text(admin_, scene.folder, "shared.txt");
    act("POST", "/api/portal/versions/" + scene.file.version_id + "/share", admin_,
        {{"intent", "review"}});
    // Both listings are read, and kept, before the change.
    ASSERT_EQ(contents(scene.folder)["files"].size(), 1u) << c.what;
    // The client must see the file before the change, or cases that expect it to be gone would
    // prove nothing.
    ASSERT_EQ(contents(scene.folder, acme_)["files"].size(), 1u) << c.what;
    c.change(scene);
    EXPECT_TRUE(c.shows(contents(scene.folder), contents(scene.folder, acme_), scene)) << c.what;
    // Runs even when the check above failed, since an EXPECT does not leave the test, so a changed
    // name is not passed on to later tests.
    c.undo();
  }
}

// Staff and a client read the same folder: each keeps seeing only their own listing, and a
// kept listing is still served only to callers who may see the folder.
TEST_F(FilesTest, KeptListingsAreNeverSharedAcrossViewers) {
  const std::string folder = create_folder(acme_project_folder_, "Kept");
  const auto draft = upload_text(admin_, folder, "draft-kept.txt");
  const auto shared = upload_text(admin_, folder, "shared-kept.txt");
  call("POST", "/api/portal/versions/" + shared.version_id + "/share", admin_,
       {{"intent", "delivery"}});
  // The second round reads listings kept from the first. Staff and client take turns, so a listing
  // kept for one and served to the other would show as a wrong count.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(contents(folder)["files"].size(), 2u);
    EXPECT_EQ(contents(folder, member_)["files"].size(), 2u);
    const Json client = contents(folder, acme_)["files"];
    ASSERT_EQ(client.size(), 1u);
    EXPECT_EQ(client[0]["id"], shared.file_id);
    EXPECT_TRUE(find_by(client, "id", draft.file_id).is_null());
    // Asked after others have read the folder, so a kept listing must not spare this caller the
    // access check.
    EXPECT_EQ(
        error_of(call("GET", "/api/portal/folders/contents?parentFolderId=" + folder, bloom_)),
        "folder_not_found");
  }
}

TEST_F(FilesTest, ListingsGoCompressedToCallersThatTakeGzip) {
  const std::string folder = create_folder(acme_project_folder_, "Compressed");
  // Twenty similar entries make a body repetitive and long enough for the size check below to be
  // meaningful.
  for (int i = 0; i < 20; ++i) upload_text(admin_, folder, "file " + std::to_string(i) + ".txt");
  // Built by hand because `call` has no way to add an Accept-Encoding header; nullptr leaves the
  // header out altogether.
  const auto listing = [&](const char* accepted) {
    Call c{.host_label = kOrg, .path = "/api/portal/folders/contents?parentFolderId=" + folder};
    c.headers.emplace("Authorization", bearer(admin_));
    if (accepted) c.headers.emplace("Accept-Encoding", accepted);
    return server_->send(c);
  };
  const auto plain = listing(nullptr);
  ASSERT_EQ(plain.status, 200);
  EXPECT_EQ(plain.header("Content-Encoding"), "");
  EXPECT_EQ(plain.json()["files"].size(), 20u);
  for (int round = 0; round < 2; ++round) {  // written, then kept
    const auto compressed = listing("gzip, deflate, br");
    ASSERT_EQ(compressed.status, 200);
    EXPECT_EQ(compressed.header("Content-Encoding"), "gzip");
    // The body now depends on a request header, and Vary tells caches so; without it a cache could
    // hand gzip to a caller that cannot read it.
    EXPECT_EQ(compressed.header("Vary"), "Accept-Encoding");
    // Unpacked, both the freshly written body and the kept one must match the plain listing byte
    // for byte.
    EXPECT_EQ(gunzip(compressed.body), plain.body);
    EXPECT_LT(compressed.body.size(), plain.body.size() / 4);
  }
  // A quality of 0 means "not acceptable", so merely finding the word gzip in the header is not
  // enough to compress.
  EXPECT_EQ(listing("gzip;q=0").body, plain.body);
}

}  // namespace
}  // namespace vellumdesk::testing
