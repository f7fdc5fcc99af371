/*
 * Checks the hand-written JSON output against the JSON library's own. Single strings and numbers
 * are written by JsonWriter and compared with tree_dump, nesting is compared with a literal, and a
 * whole folder listing is pinned character by character. The listing is built from in-memory
 * folders and files, so no server or database is involved. A last check ties the listing's rows to
 * file_json, so the two ways of describing a file cannot drift apart.
 */
#include "app/json/files_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "app/access/file_access.h"
#include "app/json/json_writer.h"

namespace vellumdesk {
namespace {

// The text is returned without a finishing call on the writer, so each write must have reached the
// string by the time the callback ends.
template <typename Write>
std::string written(Write write) {
  std::string text;
  JsonWriter out(text);
  write(out);
  return text;
}

// The writer must agree with the tree's own serialiser, which every other answer goes through.
std::string tree_dump(const Json& value) {
  // An indent of -1 gives compact text, and false leaves UTF-8 unescaped. The replace handler
  // turns invalid bytes into the replacement character; the default handler would throw on the
  // broken samples below.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(JsonWriterTest, StringsAndNumbersComeOutAsTheTreeWritesThem) {
  // The sample with a NUL states its length, 8, because a bare literal would end at the NUL. The
  // last three are not valid UTF-8: a stray byte, a lead byte with nothing after it, and an
  // overlong slash.
  const std::string strings[] = {
      "",
      "Brief final.pdf",
      "say \"cheese\".png",
      "back\\slash",
      "line\nbreak\ttab\r\b\f",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f",
      "Caf\xc3\xa9 menu \xe2\x80\x94 v2 \xf0\x9f\x8e\xa8",
      "broken \xff byte",
      "cut short \xc3",
      "overlong \xc0\xaf slash",
  };
  for (const auto& text : strings) {
    EXPECT_EQ(written([&](JsonWriter& out) { out.string(text); }), tree_dump(text)) << text;
  }
  // The smallest value matters because its positive counterpart does not fit in 64 bits, so a
  // writer that simply negates would go wrong.
  const std::int64_t numbers[] = {0, -1, 1024, std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min()};
  for (const auto number : numbers) {
    EXPECT_EQ(written([&](JsonWriter& out) { out.number(number); }), tree_dump(number));
  }
}

TEST(JsonWriterTest, NestedContainersAreSeparatedByCommas) {
  // Covers commas after a closed object, after an empty array and after raw text, which is
  // inserted as it stands. No comma may follow an opening bracket or a key.
  const auto text = written([](JsonWriter& out) {
    out.begin_object();
    out.key("a").begin_array().begin_object().end_object().null().boolean(true).end_array();
    out.key("b").begin_array().end_array();
    out.key("c").optional_string(std::nullopt);
    out.key("d").raw(R"({"x":1})");
    out.key("e").boolean(false);
    out.end_object();
  });
  EXPECT_EQ(text, R"({"a":[{},null,true],"b":[],"c":null,"d":{"x":1},"e":false})");
}

folders::Folder folder(std::string id, std::string name, std::optional<std::string> parent) {
  folders::Folder made;
  made.id = std::move(id);
  made.name = std::move(name);
  made.parent_id = std::move(parent);
  return made;
}

// The exact text the file browser reads for a small folder inside a project.
TEST(FolderListingTest, SmallFolderListingIsPinned) {
  auto home = folder("f-home", "Home", std::nullopt);
  home.is_home = true;
  auto client = folder("f-client", "Acme Co", "f-home");
  client.client_id = "c-1";
  auto project = folder("f-project", "Spring \"launch\"", "f-client");
  project.project_id = "p-1";
  const auto shoot = folder("f-shoot", "Shoot", "f-project");
  // The path runs from the home folder down to the folder itself. The location expected below
  // takes its client from f-client and its project from f-project, not from the folder being
  // listed.
  const FolderInTree place{shoot, {home, client, project, shoot}};

  files::File shared;
  shared.id = "file-1";
  shared.folder_id = "f-shoot";
  shared.name = "Caf\xc3\xa9 poster.pdf";
  shared.mime_type = "application/pdf";
  shared.size_bytes = 2048;
  // Milliseconds since 1970: 1765800000 seconds are 20437 days and 43200 seconds, hence 12:00:00,
  // and the remaining 250 become .250.
  shared.updated_at = 1765800000250;
  shared.current_version_id = "v-1";
  shared.share_status = "shared";
  shared.review_decision = "approved";
  shared.uploaded_by_role = "admin";
  shared.created_by = "u-1";
  shared.owner_name = "Ada Admin";
  // Most fields stay unset to pin the defaults: absent optional values come out as null, plain
  // strings as "", the size as 0 and the time as the start of 1970.
  files::File pending;
  pending.id = "file-2";
  pending.folder_id = "f-shoot";
  pending.name = "notes.txt";
  pending.mime_type = "text/plain";
  pending.uploaded_by_role = "client";

  const auto text = folder_listing_text({folder("f-raw", "Raw", "f-shoot")}, {shared, pending},
                                        location_text(place));
  // Keys stand in alphabetical order, as the JSON library's default object keeps them. The
  // poster's name is an ordinary literal because byte escapes are not read inside raw strings.
  EXPECT_EQ(
      text,
      R"({"files":[)"
      R"({"createdBy":"u-1","currentVersionId":"v-1","folderId":"f-shoot","id":"file-1",)"
      R"("lastModifiedAt":"2025-12-15T12:00:00.250Z","location":{"clientFolderId":"f-client",)"
      R"("clientId":"c-1","projectFolderId":"f-project","projectId":"p-1",)"
      R"("projectName":"Spring \"launch\""},"mimeType":"application/pdf",)"
      "\"name\":\"Caf\xc3\xa9 poster.pdf\","
      R"("ownerName":"Ada Admin","reviewDecision":"approved","shareStatus":"shared",)"
      R"("sizeBytes":2048,"uploadedByRole":"admin"},)"
      R"({"createdBy":"","currentVersionId":null,"folderId":"f-shoot","id":"file-2",)"
      R"("lastModifiedAt":"1970-01-01T00:00:00.000Z","location":{"clientFolderId":"f-client",)"
      R"("clientId":"c-1","projectFolderId":"f-project","projectId":"p-1",)"
      R"("projectName":"Spring \"launch\""},"mimeType":"text/plain","name":"notes.txt",)"
      R"("ownerName":"","reviewDecision":null,"shareStatus":null,"sizeBytes":0,)"
      R"("uploadedByRole":"client"}],)"
      R"("folders":[{"clientId":null,"id":"f-raw","isHome":false,"name":"Raw",)"
      R"("parentFolderId":"f-shoot","projectId":null}]})");

  // Outside a project a file has no location; an empty folder lists two empty arrays.
  const FolderInTree loose{home, {home}};
  // The text null is spliced into each row unquoted, so it must be valid JSON by itself.
  EXPECT_EQ(location_text(loose), "null");
  EXPECT_EQ(folder_listing_text({}, {}, location_text(loose)), R"({"files":[],"folders":[]})");
  // The single-file answer has the same shape as a listing's row.
  EXPECT_EQ(file_json(shared, place), Json::parse(text)["files"][0]);
}

}  // namespace
}  // namespace vellumdesk
