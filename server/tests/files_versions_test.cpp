/*
 * Checks over the HTTP API how a file's versions follow one another and which texts the server
 * turns down. The first test adds a version, archives it and then replaces the whole file, reading
 * the state back after the steps. The second sends a table of requests with unusable text through
 * notes, searches and names, then makes sure that none of them left a trace. Both work in a folder
 * of their own, so they can expect exact listings.
 */
#include "files_fixture.h"

// Versions: replacing and archiving, and the written input that comes with them.

namespace vellumdesk::testing {
namespace {

TEST_F(FilesTest, VersionsReplaceAndArchive) {
  const std::string folder = create_folder(acme_project_folder_, "Versions");
  const auto first = upload_text(admin_, folder, "logo.txt", "v1");
  // Giving a fileId in place of a folder adds a version to that file, even under another file
  // name.
  const auto second =
      upload(admin_,
             {{"contentType", "text/plain"}, {"fileName", "logo-2.txt"}, {"fileId", first.file_id}},
             "version two");
  EXPECT_EQ(second.file_id, first.file_id);
  Json versions = call("GET", "/api/portal/files/" + first.file_id + "/versions", admin_).json();
  ASSERT_EQ(versions.size(), 2u);
  // The list runs from the newest version to the oldest.
  EXPECT_EQ(versions[0]["versionNumber"], 2);
  EXPECT_EQ(versions[1]["versionNumber"], 1);
  Json file = call("GET", "/api/portal/files/" + first.file_id, admin_).json();
  EXPECT_EQ(file["currentVersionId"], second.version_id);
  // "version two" has 11 characters, so the file's size is that of its current version.
  EXPECT_EQ(file["sizeBytes"], 11);

  // Archiving the newest version makes the one before it current again.
  EXPECT_EQ(call("DELETE", "/api/portal/versions/" + second.version_id, admin_).status, 200);
  EXPECT_EQ(error_of(call("DELETE", "/api/portal/versions/" + second.version_id, admin_)),
            "already_archived");
  // Fetched again because the Json read earlier is a copy and does not follow the server.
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
  // The first file still held the name logo.txt when this upload was asked for. Without
  // replacesFileId a taken name is a name_conflict, as the upload tests show. The new file has an
  // id of its own, and the old id stops answering.
  EXPECT_EQ(listed[0]["id"], replacement.file_id);
  EXPECT_EQ(error_of(call("GET", "/api/portal/files/" + first.file_id, admin_)), "file_not_found");
}

TEST_F(FilesTest, WrittenInputIsRefusedWhereverItEnters) {
  const std::string folder = create_folder(acme_project_folder_, "Written input");
  const auto file = upload_text(admin_, folder, "noted.txt");
  const std::string share = "/api/portal/versions/" + file.version_id + "/share";
  // The length of 3 is needed: built from the literal alone, the string would stop at the NUL and
  // hold just "a".
  const std::string nul("a\0b", 3);
  // U+200B in UTF-8, a character without width, so text made of it looks empty.
  const std::string zero_width = "\xE2\x80\x8B";
  // Notes and searches answer invalid_input, names answer invalid_name. %FF is a byte that cannot
  // occur in UTF-8. The bytes E3 80 80 and E2 A0 80 are U+3000 and U+2800, which both show as
  // blank. A visible ".png" does not rescue a name that is otherwise invisible.
  const struct {
    const char* what;
    std::string method;
    std::string path;
    // Null for the searches, whose input is in the query string.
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
    const auto reply = call(c.method, c.path, admin_, c.body);
    // EXPECT lets the loop go on after a failure, and the label tells which row it was.
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    EXPECT_EQ(error_of(reply), c.code) << c.what;
  }
  // Nothing was shared, named or kept on the way.
  const Json versions =
      call("GET", "/api/portal/files/" + file.file_id + "/versions", admin_).json();
  EXPECT_EQ(versions[0]["shareStatus"], "draft");
  // Three rows tried to create a folder here, so one that slipped through would show up in this
  // listing.
  EXPECT_TRUE(contents(folder)["folders"].empty());
  EXPECT_EQ(contents(folder)["files"][0]["name"], "noted.txt");
}

}  // namespace
}  // namespace vellumdesk::testing
