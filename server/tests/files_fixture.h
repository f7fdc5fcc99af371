/*
 * Starts one TestServer for the whole suite, signs in callers of each kind and gives two clients a
 * project apiece, so tests begin from a known scene. Requests go through call, which picks the
 * host and token, while put_bytes and fetch use the storage addresses the API hands out. An upload
 * runs in order: ticket_for, put_bytes, then a confirmation built by confirmation_of from the
 * ticket. Server, tokens and ids are static and outlive each test, so whatever one test changes is
 * there for the next; tests therefore work in folders of their own.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "db/database.h"
#include "support/http_client.h"
#include "support/test_server.h"

namespace vellumdesk::testing {

inline constexpr const char* kOrg = "studio-north";

// Both ids come from the upload ticket, so they are known before the confirmation is sent.
struct Uploaded {
  std::string file_id;
  std::string version_id;
};

// The demo organisation with two clients' projects and files in every state, seen by every
// kind of caller.
class FilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TestServer();
    admin_ = server_->sign_in("admin@studio-north.test");
    member_ = server_->sign_in("member@studio-north.test");  // may download, not upload
    contributor_ = server_->sign_in("freelancer@vellumdesk.test");
    acme_ = server_->sign_in("client@acme.test");
    bloom_ = server_->sign_in("client@bloom.test");

    // The admin must already be signed in here, and both client ids must be found before the
    // projects below can be made under them.
    const Json clients = call("GET", "/api/portal/clients", admin_).json();
    for (const auto& entry : clients) {
      if (entry["client"]["name"] == "Acme Co") acme_client_ = entry["client"]["id"];
      if (entry["client"]["name"] == "Bloom Bakery") bloom_client_ = entry["client"]["id"];
    }
    acme_project_folder_ = create_project(acme_client_, "Spring campaign");
    bloom_project_folder_ = create_project(bloom_client_, "Bakery relaunch");
  }
  static void TearDownTestSuite() { delete server_; }

  // A null body sends no body at all, not the JSON text null, and an empty token leaves out the
  // Authorization header, which makes an anonymous request. The organisation is chosen by the host
  // label, not by the path.
  static Reply call(const std::string& method, const std::string& path, const std::string& token,
                    const Json& body = nullptr, const std::string& org = kOrg) {
    Call c{.method = method, .host_label = org, .path = path};
    if (!body.is_null()) c.body = body.dump();
    if (!token.empty()) c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // Gives an empty string when the body is not an object or has no error, so tests compare with ""
  // to say no error code came back. Looking at the first byte keeps plain text and arrays away
  // from the parser.
  static std::string error_of(const Reply& reply) {
    if (reply.body.empty() || reply.body[0] != '{') return "";
    const Json body = reply.json();
    return body.contains("error") ? body["error"].value("code", "") : "";
  }

  // The project is looked up by name in the full list afterwards, and its folder id is returned.
  // The first match wins, so names must be unique across both clients.
  static std::string create_project(const std::string& client_id, const std::string& name) {
    call("POST", "/api/portal/clients/" + client_id + "/projects", admin_, {{"name", name}});
    for (const auto& project : call("GET", "/api/portal/projects", admin_).json()) {
      if (project["name"] == name) return project["folderId"];
    }
    throw std::runtime_error("project not created");
  }
  static std::string create_folder(const std::string& parent, const std::string& name,
                                   const std::string& token = admin_) {
    const auto reply =
        call("POST", "/api/portal/folders", token, {{"name", name}, {"parentFolderId", parent}});
    if (reply.status != 201) throw std::runtime_error("folder not created: " + reply.body);
    return reply.json()["id"];
  }

  // The path and query of a storage address, for a request to the organisation's host.
  static std::string path_of(const std::string& url) {
    // Scheme, host and port are dropped and the query is kept: an address ending in /storage/k?s=1
    // becomes exactly that ending.
    const auto start = url.find("/storage/");
    if (start == std::string::npos) throw std::runtime_error("not a storage address: " + url);
    return url.substr(start);
  }
  // Sends the content type named in the ticket's headers and adds no bearer token, so the ticket's
  // address has to be enough.
  static Reply put_bytes(const Json& ticket, const std::string& bytes) {
    Call c{.method = "PUT",
           .host_label = kOrg,
           .path = path_of(ticket["uploadUrl"]),
           .body = bytes,
           .content_type = ticket["headers"]["Content-Type"]};
    return server_->send(c);
  }
  static Json ticket_for(const std::string& token, const Json& fields) {
    const auto reply = call("POST", "/api/portal/files/upload-url", token, fields);
    // Throws instead of returning the refusal, so a test that expects to be refused must post
    // through call itself.
    if (reply.status != 200) throw std::runtime_error("no ticket: " + reply.body);
    return reply.json();
  }
  // The file and version ids are the ticket's, even when the request named a file itself. The
  // folder and the replaced file are copied from the request when it had them; a new version of a
  // file, for instance, names no folder.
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
    const Json ticket = ticket_for(token, fields);
    const auto sent = put_bytes(ticket, bytes);
    if (sent.status != 200) throw std::runtime_error("transfer failed: " + sent.body);
    const auto confirmed =
        call("POST", "/api/portal/files/upload-confirm", token, confirmation_of(ticket, fields));
    if (confirmed.status != 200) throw std::runtime_error("confirm failed: " + confirmed.body);
    return {ticket["fileId"], ticket["fileVersionId"]};
  }
  // The default text is 5 bytes long, which storage checks can count on.
  static Uploaded upload_text(const std::string& token, const std::string& folder,
                              const std::string& name, const std::string& text = "hello") {
    return upload(token, {{"contentType", "text/plain"}, {"fileName", name}, {"folderId", folder}},
                  text);
  }

  static Json contents(const std::string& folder, const std::string& token = admin_) {
    return call("GET", "/api/portal/folders/contents?parentFolderId=" + folder, token).json();
  }
  // Returns a copy of the first match, or null when there is none, so absence is tested with
  // is_null. A missing key counts as an empty string, but a key holding null or a number throws.
  static Json find_by(const Json& list, const char* key, const std::string& value) {
    for (const auto& entry : list) {
      if (entry.value(key, "") == value) return entry;
    }
    return nullptr;
  }
  // Reads the counter stored on the organisation's row through a second connection to the server's
  // own database file, not through the API.
  static std::int64_t storage_used() {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    auto& row =
        db.query("SELECT storage_usage_bytes FROM organizations WHERE slug = ?", std::string(kOrg));
    return db::first_row(row, [](const db::Statement& r) { return r.integer(0); }).value();
  }
  // The row belongs to the shared server, so a limit set here stays in force for later tests until
  // it is set again.
  static void set_storage_limit(std::optional<std::int64_t> bytes) {
    db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
    db.execute("UPDATE organizations SET storage_limit_override_bytes = ? WHERE slug = ?", bytes,
               std::string(kOrg));
  }
  // The kind is the last part of the path. If the answer has no url, turning null into a string
  // throws.
  static std::string url_of(const std::string& version_id, const char* kind,
                            const std::string& token = admin_) {
    return call("GET", "/api/portal/versions/" + version_id + "/" + kind, token).json()["url"];
  }
  static Reply fetch(const std::string& url, const std::string& range = "") {
    Call c{.method = "GET", .host_label = kOrg, .path = path_of(url)};
    if (!range.empty()) c.headers.emplace("Range", range);
    return server_->send(c);
  }
  // Counts direct entries, subfolders included, without descending. A directory that does not
  // exist throws.
  static std::size_t files_in(const std::filesystem::path& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
    return count;
  }
  // The head of a storage upload announcing `length` bytes.
  static std::string upload_head(const Json& ticket, std::size_t length) {
    return "PUT " + path_of(ticket["uploadUrl"]) + " HTTP/1.1\r\nHost: " + server_->host(kOrg) +
           "\r\nContent-Type: " + std::string(ticket["headers"]["Content-Type"]) +
           "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
  }
  template <typename Condition>
  static bool eventually(Condition condition) {
    // A steady clock keeps the ten second limit independent of changes to the system time. The
    // condition is tested before the deadline in each round, so it runs at least once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  static std::filesystem::path incoming_dir() {
    return server_->data_dir() / "data" / "storage" / "incoming";
  }

  // Inline static members let the header be included by several test sources while they all share
  // one set of values, filled in by SetUpTestSuite.
  inline static TestServer* server_ = nullptr;
  inline static std::string admin_, member_, contributor_, acme_, bloom_;
  inline static std::string acme_client_, bloom_client_, acme_project_folder_,
      bloom_project_folder_;
};

}  // namespace vellumdesk::testing
