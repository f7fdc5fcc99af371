/*
 * Reads the same folders as staff, as the client who owns them and as another client, and compares
 * what each gets. Freshness is tested from a table: each case gets a new folder, both listings are
 * read so that they are kept, one change is made and both are read again. Other tests repeat their
 * reads, so that the second round can be answered from what the first one kept. All of them share
 * one server, so a case that changes a project's or a user's name has to put it back.
 */
#include "files_fixture.h"

// Folder listings and the flat lists: what each caller sees, freshness after every change, the kept
// listings and gzip.

namespace vellumdesk::testing {
namespace {

TEST_F(FilesTest, ListsShowEachCallerTheirOwnShare) {
  const std::string folder = create_folder(acme_project_folder_, "Lists");
  const auto draft = upload_text(admin_, folder, "draft-list.txt");
  const auto shared = upload_text(admin_, folder, "shared-list.txt");
  call("POST", "/api/portal/versions/" + shared.version_id + "/share", admin_,
       {{"intent", "delivery"}});
  // Naming a file id instead of a folder adds a version to the existing file. It comes after the
  // share, so the first version is shared and this one stays a draft.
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
  EXPECT_EQ(call("GET", "/api/portal/files/" + shared.file_id + "/versions", acme_).json().size(),
            1u);
  // The draft, the shared file and the client's upload make three; the second version adds no row.
  EXPECT_EQ(contents(folder)["files"].size(), 3u);
  EXPECT_EQ(find_by(contents(folder)["files"], "id", shared.file_id)["currentVersionId"],
            second.version_id);

  // With no parent given, a client's top level is the project folder itself, without the client
  // folder that staff see above it.
  const Json top = call("GET", "/api/portal/folders/contents", acme_).json();
  EXPECT_EQ(top["folders"].size(), 1u);
  EXPECT_EQ(top["folders"][0]["id"], acme_project_folder_);
  EXPECT_EQ(top["folders"][0]["projectId"].is_string(), true);

  // This list is flat, across folders, so each row's location has to say which project it came
  // from.
  const Json my_files = call("GET", "/api/portal/my-files", acme_).json();
  EXPECT_FALSE(find_by(my_files, "id", shared.file_id).is_null());
  EXPECT_TRUE(find_by(my_files, "id", draft.file_id).is_null());
  EXPECT_EQ(find_by(my_files, "id", shared.file_id)["location"]["projectFolderId"],
            acme_project_folder_);

  const Json uploads = call("GET", "/api/portal/client-uploads/mine", acme_).json();
  const Json entry = find_by(uploads, "id", mine.file_id);
  ASSERT_FALSE(entry.is_null());
  EXPECT_EQ(entry["kind"], "document");
  EXPECT_EQ(entry["uploadedByName"], "Cleo Acme");
  // Here the location is a list of steps from the client downwards, unlike the single object in
  // my-files: step 0 is the client and step 2 the folder.
  EXPECT_EQ(entry["location"][0]["clientId"], acme_client_);
  EXPECT_EQ(entry["location"][2]["name"], "Lists");
  EXPECT_FALSE(
      find_by(call("GET", "/api/portal/client-uploads?clientId=" + acme_client_, admin_).json(),
              "id", mine.file_id)
          .is_null());
  // The same upload is looked for under the other client, which shows that the clientId filter is
  // applied and not ignored.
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
  // Built afresh for each case, so a change made by one case cannot affect the counts of the next.
  struct Scene {
    std::string folder;
    std::string child;
    Uploaded file;  // shared for review, so the client sees it too
  };
  // A missing file gives null, and looking up a key in that temporary gives null again. The
  // comparison is then false, and the case fails as a mismatch instead of throwing.
  const auto file_in = [](const Json& listing, const std::string& id) {
    return find_by(listing["files"], "id", id);
  };
  // Throws when the change itself is refused, so that a failed request is not mistaken for a stale
  // listing.
  const auto act = [](const std::string& method, const std::string& path, const std::string& token,
                      const Json& body = nullptr) {
    const auto reply = call(method, path, token, body);
    if (reply.status >= 300) throw std::runtime_error(path + " failed: " + reply.body);
  };
  const auto rename_self = [](const std::string& token, const std::string& name) {
    const auto reply = server_->post("/api/auth/update-user", {{"name", name}}, token);
    if (reply.status != 200) throw std::runtime_error("rename failed: " + reply.body);
  };
  // Each case makes its change, then judges the staff and client listings read after it. The undo
  // does nothing by default; it is needed where a change reaches beyond the case's own folder.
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
         // The folder held one file, so moving it out leaves both lists empty. The child folder
         // itself is still there, but under folders.
         return staff["files"].empty() && client["files"].empty();
       }},
      {"a file archived",
       [&](const Scene& s) { act("DELETE", "/api/portal/files/" + s.file.file_id, admin_); },
       [&](const Json& staff, const Json& client, const Scene&) {
         return staff["files"].empty() && client["files"].empty();
       }},
      {"an upload confirmed", [&](const Scene& s) { upload_text(admin_, s.folder, "second.txt"); },
       [&](const Json& staff, const Json& client, const Scene&) {
         // The new file has not been shared, so staff see two files and the client still sees one.
         return staff["files"].size() == 2 && client["files"].size() == 1;
       }},
      {"a client's upload", [&](const Scene& s) { upload_text(acme_, s.folder, "from-acme.txt"); },
       [&](const Json& staff, const Json& client, const Scene&) {
         // Clients see their own uploads without a share, so both counts rise to two.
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
         // The second text is 23 bytes long, and staff see that size at once. The client stays on
         // the first version, because the new one is an unshared draft.
         return file_in(staff, s.file.file_id)["sizeBytes"] == 23 &&
                file_in(client, s.file.file_id)["currentVersionId"] == s.file.version_id;
       }},
      {"a share withdrawn",
       [&](const Scene& s) {
         act("POST", "/api/portal/versions/" + s.file.version_id + "/withdraw", admin_);
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         // Staff keep the file, now marked as a draft, while the client loses it altogether.
         return file_in(staff, s.file.file_id)["shareStatus"] == "draft" && client["files"].empty();
       }},
      {"the client's approval",
       [&](const Scene& s) {
         // Sent with the client's token; the scene shared the version for review beforehand.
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
         // The scene's Child and the new folder make two, and the client sees both although they
         // are empty.
         return staff["folders"].size() == 2 && client["folders"].size() == 2;
       }},
      {"a child folder archived",
       [&](const Scene& s) { act("DELETE", "/api/portal/folders/" + s.child, admin_); },
       [&](const Json& staff, const Json& client, const Scene&) {
         return staff["folders"].empty() && client["folders"].empty();
       }},
      {"the project renamed",
       [&](const Scene& s) {
         // The fixture keeps the project's folder id but not its project id, so that is taken from
         // the file's location.
         const std::string project = contents(s.folder)["files"][0]["location"]["projectId"];
         act("PATCH", "/api/portal/projects/" + project, admin_, {{"name", "Summer campaign"}});
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         return file_in(staff, s.file.file_id)["location"]["projectName"] == "Summer campaign" &&
                file_in(client, s.file.file_id)["location"]["projectName"] == "Summer campaign";
       },
       [&] {
         // The project is shared by the whole suite, so its first name is restored. It is found by
         // the new name because its id was not kept.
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
         // The upload has just changed the folder, so both listings are read again. That way they
         // are kept with the old owner's name before the rename; otherwise the check could pass on
         // a listing built for the first time.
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
         // The write goes through a separate connection, past the server's own request handling,
         // so noticing it cannot depend on an endpoint announcing the change.
         db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
         db.execute("UPDATE files SET name = 'by hand.txt' WHERE id = ?", s.file.file_id);
       },
       [&](const Json& staff, const Json& client, const Scene& s) {
         return file_in(staff, s.file.file_id)["name"] == "by hand.txt" &&
                file_in(client, s.file.file_id)["name"] == "by hand.txt";
       }},
  };
  int made = 0;
  for (const auto& c : cases) {
    Scene scene;
    // The counter gives Fresh 1, Fresh 2 and so on, since two folders with one name under the same
    // parent are refused.
    scene.folder = create_folder(acme_project_folder_, "Fresh " + std::to_string(++made));
    scene.child = create_folder(scene.folder, "Child");
    scene.file = upload_text(admin_, scene.folder, "shared.txt");
    // Without this share the client's listing would be empty and the check for one file below
    // would stop the test.
    act("POST", "/api/portal/versions/" + scene.file.version_id + "/share", admin_,
        {{"intent", "review"}});
    // Both listings are read, and kept, before the change.
    ASSERT_EQ(contents(scene.folder)["files"].size(), 1u) << c.what;
    ASSERT_EQ(contents(scene.folder, acme_)["files"].size(), 1u) << c.what;
    c.change(scene);
    EXPECT_TRUE(c.shows(contents(scene.folder), contents(scene.folder, acme_), scene)) << c.what;
    // EXPECT_TRUE lets the test go on after a mismatch, so the undo still runs and later cases
    // start from the usual names.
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
  // The second round repeats the reads after staff and client have both been served, which is when
  // a listing kept for one could reach the other.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(contents(folder)["files"].size(), 2u);
    EXPECT_EQ(contents(folder, member_)["files"].size(), 2u);
    const Json client = contents(folder, acme_)["files"];
    ASSERT_EQ(client.size(), 1u);
    EXPECT_EQ(client[0]["id"], shared.file_id);
    EXPECT_TRUE(find_by(client, "id", draft.file_id).is_null());
    // The other client is told the folder was not found, the same code an archived folder gives,
    // even though others have just read it.
    EXPECT_EQ(
        error_of(call("GET", "/api/portal/folders/contents?parentFolderId=" + folder, bloom_)),
        "folder_not_found");
  }
}

TEST_F(FilesTest, ListingsGoCompressedToCallersThatTakeGzip) {
  const std::string folder = create_folder(acme_project_folder_, "Compressed");
  // Twenty rows that differ in little more than name and id give the compressor enough repetition
  // for the size check below.
  for (int i = 0; i < 20; ++i) upload_text(admin_, folder, "file " + std::to_string(i) + ".txt");
  // Builds the request by hand because call has no way to add a header. A null argument leaves
  // Accept-Encoding out altogether.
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
    // Vary tells caches that the body depends on Accept-Encoding, so compressed bytes are not
    // handed to a caller who cannot read them.
    EXPECT_EQ(compressed.header("Vary"), "Accept-Encoding");
    // Unpacked, the answer must match the plain one byte for byte, not just hold the same data.
    EXPECT_EQ(gunzip(compressed.body), plain.body);
    EXPECT_LT(compressed.body.size(), plain.body.size() / 4);
  }
  // A quality of 0 means gzip is refused, so finding the word gzip in the header is not enough to
  // compress.
  EXPECT_EQ(listing("gzip;q=0").body, plain.body);
}

}  // namespace
}  // namespace vellumdesk::testing
