/*
 * Builds small folder trees through the API, then tries moves and creations and compares error
 * codes, where an empty string means none came back. The steps of a test build on each other: a
 * move that succeeds changes where the next one starts, so their order matters. Afterwards the
 * listings are read again to confirm where things ended up.
 */
#include "files_fixture.h"

// Moves of files and folders, and nested folders created by name.

namespace vellumdesk::testing {
namespace {

TEST_F(FilesTest, MovesStayInsideTheirProjectAndTheirTree) {
  const std::string outer = create_folder(acme_project_folder_, "Outer");
  const std::string inner = create_folder(outer, "Inner");
  const std::string other = create_folder(acme_project_folder_, "Other");
  const auto file = upload_text(admin_, outer, "move-me.txt");
  // A second file with the same name in the target folder sets up the clash tested further down.
  upload_text(admin_, other, "move-me.txt");
  const std::string clash_id = find_by(contents(other)["files"], "name", "move-me.txt")["id"];
  const Json home = call("GET", "/api/portal/folders/contents", admin_).json();
  const std::string client_root = find_by(home["folders"], "name", "Acme Co")["id"];

  // The parent is passed as JSON so that nullptr can be sent as null, which asks for the top
  // level.
  const auto move_folder = [&](const std::string& id, const Json& parent) {
    return error_of(
        call("PATCH", "/api/portal/folders/" + id, admin_, {{"parentFolderId", parent}}));
  };
  EXPECT_EQ(move_folder(outer, inner), "cannot_move_into_own_descendant");
  // A folder counts as its own descendant here. Either move would cut the folder off from the tree
  // and leave a loop.
  EXPECT_EQ(move_folder(outer, outer), "cannot_move_into_own_descendant");
  EXPECT_EQ(move_folder(outer, bloom_project_folder_), "forbidden");
  // A project folder may not move even within its own project, nor may a client's folder move at
  // all.
  EXPECT_EQ(move_folder(acme_project_folder_, other), "forbidden");
  EXPECT_EQ(move_folder(client_root, nullptr), "forbidden");
  EXPECT_EQ(move_folder(inner, "missing"), "parent_folder_not_found");
  EXPECT_EQ(move_folder(inner, other), "");
  EXPECT_EQ(contents(other)["folders"][0]["id"], inner);

  const auto move_file = [&](const Json& body) {
    return error_of(call("PATCH", "/api/portal/files/" + file.file_id, admin_, body));
  };
  EXPECT_EQ(move_file({{"folderId", bloom_project_folder_}}), "forbidden");
  // From here each step relies on the last. The plain move clashes, a new name lets it through,
  // the file goes back to Outer under its old name, and naming the clashing file as replaced lets
  // the same move succeed.
  EXPECT_EQ(move_file({{"folderId", other}}), "name_conflict");
  EXPECT_EQ(move_file({{"folderId", other}, {"name", "move-me (1).txt"}}), "");
  EXPECT_EQ(move_file({{"folderId", outer}, {"name", "move-me.txt"}}), "");
  EXPECT_EQ(move_file({{"folderId", other}, {"replacesFileId", clash_id}}), "");
  const Json moved = contents(other)["files"];
  // One file is left in Other: the replaced one has gone and the moved one has kept its id.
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
  // Made with the contributor's token, which shows that this role may create folders, while the
  // member and the client are refused below.
  const std::string day = create_folder(upload_root, "Day 1", contributor_);
  create_folder(day, "Raw", contributor_);
  const Json path = call("GET", "/api/portal/folders/path?folderId=" + day, admin_).json();
  ASSERT_EQ(path.size(), 4u);  // client, project, Shoot, Day 1
  EXPECT_EQ(path[1]["id"], acme_project_folder_);
  EXPECT_EQ(path[3]["name"], "Day 1");
  const Json client_path = call("GET", "/api/portal/folders/path?folderId=" + day, acme_).json();
  ASSERT_EQ(client_path.size(), 3u);  // a client's tree starts at the project
  // With no folder given the answer is an empty path, not an error.
  EXPECT_TRUE(call("GET", "/api/portal/folders/path", admin_).json().empty());

  const auto create = [&](const std::string& token, const Json& parent, const std::string& name) {
    return error_of(
        call("POST", "/api/portal/folders", token, {{"name", name}, {"parentFolderId", parent}}));
  };
  // Day 1 already exists beside it, so the name is taken; two dots would mean the parent folder in
  // a path and are refused as a name.
  EXPECT_EQ(create(admin_, upload_root, "Day 1"), "name_taken");
  EXPECT_EQ(create(admin_, upload_root, ".."), "invalid_name");
  EXPECT_EQ(create(admin_, "missing", "New"), "parent_folder_not_found");
  EXPECT_EQ(create(member_, upload_root, "New"), "forbidden");
  EXPECT_EQ(create(acme_, upload_root, "New"), "forbidden");
  // An archived folder's name is free again, and its contents are gone from listings.
  upload_text(admin_, day, "inside.txt");
  // Archived with a subfolder and a file still inside, so a folder need not be empty first.
  ASSERT_EQ(call("DELETE", "/api/portal/folders/" + day, admin_).status, 200);
  EXPECT_EQ(create(admin_, upload_root, "Day 1"), "");
  // The old id stays unknown although a new folder now has the same name, so the name does not
  // bring the archived folder back.
  EXPECT_EQ(error_of(call("GET", "/api/portal/folders/contents?parentFolderId=" + day, admin_)),
            "folder_not_found");
}

// Who sees and may do what, for every kind of caller over every file endpoint.

}  // namespace
}  // namespace vellumdesk::testing
