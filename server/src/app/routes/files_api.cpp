/*
 * Serves single files of the portal: reading, renaming, moving, archiving, deleting one's own
 * upload and listing versions. Each handler first resolves the path's file through path_file,
 * which yields only what the caller may see, and then checks the right its action needs. One PATCH
 * route covers both renaming and moving, and the body decides which. Changes that rest on a name
 * check run in the same transaction as that check.
 */
#include "app/routes/files_api.h"

#include "app/access/file_access.h"
#include "app/json/files_json.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/entry_names.h"

namespace vellumdesk {
namespace {

http::Response file_not_found() { return portal_error("file_not_found"); }
http::Response success() { return json_response({{"success", true}}); }

// An empty result covers a missing file and one the caller may not see; handlers answer both as
// not found.
std::optional<FileInTree> path_file(PortalCall& call) {
  return visible_file(call.db, call.organization, call.membership,
                      call.request.path_params.at("fileId"));
}

http::Response get_file(PortalCall& call, AppContext&) {
  const auto found = path_file(call);
  if (!found) return file_not_found();
  return json_response(file_json(found->file, found->place));
}

// Moves within the file's project. A clash with a file of the same side is refused unless the
// caller names it as the file this one replaces, which is then archived.
http::Response move_file(PortalCall& call, AppContext& ctx, const FileInTree& found,
                         const Json& body) {
  const std::string folder_id = require_string(body, "folderId");
  const auto new_name = optional_string(body, "name");
  const auto replaces_file_id = optional_string(body, "replacesFileId");
  // Without a "name" the file keeps its own, and that name passes the same validity check.
  const std::string name = new_name.value_or(found.file.name);
  if (!is_valid_entry_name(name)) return portal_error("invalid_name");

  const auto target = visible_folder(call.db, call.organization, call.membership, folder_id);
  if (!target) return portal_error("folder_not_found");
  if (!target->project_root()) return portal_error("folder_requires_project");
  const auto* from_project = found.place.project_root();
  // Folders are compared by their project root, so moving between subfolders of one project passes
  // and moving to another project is refused. A file outside any project cannot be moved at all.
  if (!from_project || target->project_root()->id != from_project->id) {
    return portal_error("forbidden");
  }

  db::Transaction transaction(call.db);
  const Millis now = ctx.clock();
  if (replaces_file_id) {
    const auto replaced =
        visible_file(call.db, call.organization, call.membership, *replaces_file_id);
    // The file to replace must lie in the target folder and must not be the moved file itself,
    // which would otherwise be archived by its own move.
    if (!replaced || replaced->file.folder_id != target->folder.id ||
        replaced->file.id == found.file.id) {
      return file_not_found();
    }
    if (!may_change_file(call.membership, replaced->file)) return portal_error("forbidden");
    // Archiving precedes the name check so that the replaced file no longer stands in the way of
    // the name it gives up.
    files::archive(call.db, replaced->file.id, now);
  }
  // Names clash only within the same uploader role, so a staff file and a client file may share
  // one in a folder. The file's own id is passed so that it does not clash with itself. A conflict
  // returns before the commit, leaving the archiving above uncommitted.
  if (files::name_in_use(call.db, target->folder.id, name, found.file.uploaded_by_role,
                         found.file.id)) {
    return portal_error("name_conflict");
  }
  if (name != found.file.name) files::rename(call.db, found.file.id, name, now);
  files::move(call.db, found.file.id, target->folder.id, now);
  transaction.commit();
  return success();
}

http::Response change_file(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const auto found = path_file(call);
  if (!found) return file_not_found();
  if (!may_change_file(call.membership, found->file)) return portal_error("forbidden");
  // The presence of "folderId" selects the move, and "name" is then optional. Without it the
  // request is a rename and "name" is required.
  if (body.contains("folderId")) return move_file(call, ctx, *found, body);

  const std::string name = require_string(body, "name");
  if (!is_valid_entry_name(name)) return portal_error("invalid_name");
  db::Transaction transaction(call.db);
  if (files::name_in_use(call.db, found->file.folder_id, name, found->file.uploaded_by_role,
                         found->file.id)) {
    return portal_error("name_conflict");
  }
  files::rename(call.db, found->file.id, name, ctx.clock());
  transaction.commit();
  return success();
}

http::Response archive_file(PortalCall& call, AppContext& ctx) {
  const auto found = path_file(call);
  if (!found) return file_not_found();
  if (!may_change_file(call.membership, found->file)) return portal_error("forbidden");
  files::archive(call.db, found->file.id, ctx.clock());
  return success();
}

// A client's own upload goes for good, bytes included: uploads have no archive.
http::Response delete_my_upload(PortalCall& call, AppContext& ctx) {
  const auto found = path_file(call);
  if (!found) return file_not_found();
  // Both conditions must hold, and may_change_file is not asked: an admin cannot use this route on
  // someone else's upload.
  if (found->file.uploaded_by_role != "client" || found->file.created_by != call.current.user.id) {
    return portal_error("forbidden");
  }
  db::Transaction transaction(call.db);
  const auto keys = files::delete_for_good(call.db, call.organization.id, found->file.id);
  transaction.commit();
  // The keys are collected while the records are deleted, and the bytes go only after the commit.
  // The other way round, a failed commit would leave a file whose content is gone.
  for (const auto& key : keys) ctx.storage.blobs.remove(key);
  return success();
}

http::Response list_versions(PortalCall& call, AppContext&) {
  const auto found = path_file(call);
  if (!found) return file_not_found();
  Json out = Json::array();
  // The viewer derived from the membership goes into the query, so the list depends on who asks.
  for (const auto& version : files::versions(call.db, found->file.id, viewer_of(call.membership))) {
    out.push_back(version_json(version));
  }
  return json_response(out);
}

// The two DELETE routes differ in effect: the plain one archives the file, while my-upload removes
// it for good.
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/files/{fileId}", Guard::portal, get_file},
    {"PATCH", "/api/portal/files/{fileId}", Guard::portal, change_file},
    {"DELETE", "/api/portal/files/{fileId}", Guard::portal, archive_file},
    {"DELETE", "/api/portal/files/{fileId}/my-upload", Guard::portal, delete_my_upload},
    {"GET", "/api/portal/files/{fileId}/versions", Guard::portal, list_versions},
};

}  // namespace

void add_file_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
