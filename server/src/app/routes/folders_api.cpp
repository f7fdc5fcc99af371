/*
 * Answers the portal's requests about folders: making, renaming, moving and archiving them,
 * listing one folder's contents or its path, and the flat file lists. A handler that is given a
 * folder id resolves it through visible_folder with the caller's own membership, and works on the
 * FolderInTree that comes back; an empty result ends the request. Changes then pass their role
 * checks, open a transaction, test that the name is free, write, and commit last, so a refusal
 * returns before any commit. Listings are shared through ctx.listings and stamped with the
 * organisation's change count.
 */
#include "app/routes/folders_api.h"

#include "app/access/file_access.h"
#include "app/json/files_json.h"
#include "app/json/gzip.h"
#include "app/json/json_writer.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/entry_names.h"
#include "store/listing_changes.h"

namespace vellumdesk {
namespace {

http::Response folder_not_found() { return portal_error("folder_not_found"); }
http::Response success() { return json_response({{"success", true}}); }

// The folder a request names, or the top of the caller's tree when it names none: the Home
// folder for staff; a client user's top level is the list of their projects.
std::optional<std::string> named_folder_id(const http::Request& request, const char* parameter) {
  // A parameter that is present but empty, as in "?parentFolderId=", counts as not given, so
  // callers have one case to handle instead of two.
  auto id = request.query_value(parameter);
  if (id && id->empty()) return std::nullopt;
  return id;
}

// Files from anywhere in the tree, each with its own folder's location.
http::Response files_response(db::Connection& db, PortalCall& call,
                              const std::vector<files::File>& list) {
  FolderPlaces places(db, call.organization, call.membership);
  std::string text;
  JsonWriter out(text);
  out.begin_array();
  for (const auto& file : list) {
    // A file whose folder yields no location is left out of the array; the rest of the list is
    // still sent.
    if (const auto* location = places.location_of(file.folder_id)) {
      write_file(out, file, *location);
    }
  }
  out.end_array();
  return json_text_response(std::move(text));
}

// A folder that staff may rename, move or archive.
std::optional<http::Response> refuse_change(const PortalCall& call,
                                            const std::optional<FolderInTree>& place) {
  // The order decides what a caller learns: a folder outside their tree is reported as not found
  // before any role is looked at, while a client user who does see the folder gets forbidden. An
  // empty result also tells the caller that place holds a value and may be dereferenced.
  if (!place) return folder_not_found();
  if (!is_staff(call.membership)) return portal_error("forbidden");
  if (place->folder.is_home) return portal_error("cannot_modify_home_folder");
  if (place->folder.is_protected()) return portal_error("forbidden");
  return std::nullopt;
}

http::Response create_folder(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const std::string name = require_string(body, "name");
  // There are two layers here: the outer optional says whether the body has the field, the inner
  // one is empty when the field is null. Both a missing field and a null one put the new folder in
  // Home.
  const auto parent_id = nullable_string(body, "parentFolderId");
  // Admins make folders; members who may upload make them for the folders they upload.
  if (!is_admin(call.membership) && !(is_staff(call.membership) && may_upload(call.membership))) {
    return portal_error("forbidden");
  }
  if (!is_valid_entry_name(name)) return portal_error("invalid_name");

  // Home goes through visible_folder as well, so both branches end in the same kind of value and
  // one test below covers a parent that is missing or not visible.
  std::optional<FolderInTree> parent;
  if (parent_id && *parent_id) {
    parent = visible_folder(call.db, call.organization, call.membership, **parent_id);
  } else if (const auto home = folders::home(call.db, call.organization.id)) {
    parent = visible_folder(call.db, call.organization, call.membership, home->id);
  }
  if (!parent) return portal_error("parent_folder_not_found");

  // The name test and the insert share one transaction, and the name_taken answer leaves it
  // uncommitted.
  db::Transaction transaction(call.db);
  if (folders::name_taken(call.db, parent->folder.id, name)) {
    return portal_error("name_taken");
  }
  const auto folder = folders::create(call.db, call.organization.id, parent->folder.id, name,
                                      call.current.user.id, ctx.clock());
  transaction.commit();
  return json_response(folder_json(folder), 201);
}

// Runs inside the transaction that change_folder has opened and never commits it. The caller
// commits only on status 200, so each refusal here must carry another status. It expects a place
// that has already passed refuse_change; an empty parent_id means Home.
http::Response move_folder(PortalCall& call, AppContext& ctx, const FolderInTree& place,
                           const std::optional<std::string>& parent_id) {
  std::optional<FolderInTree> target;
  if (parent_id) {
    target = visible_folder(call.db, call.organization, call.membership, *parent_id);
  } else if (const auto home = folders::home(call.db, call.organization.id)) {
    target = visible_folder(call.db, call.organization, call.membership, home->id);
  }
  if (!target) return portal_error("parent_folder_not_found");
  // Moving a folder below itself, say A into A/B, would make a loop that no longer hangs from the
  // rest of the tree.
  if (target->is_inside(place.folder.id)) {
    return portal_error("cannot_move_into_own_descendant");
  }
  // A folder stays inside its project: another project belongs to another client's work.
  const auto* from_project = place.project_root();
  const auto* to_project = target->project_root();
  // The first test catches a move into or out of a project, where just one pointer is null. It
  // also guards the second: once it fails, a non-null from_project means to_project is non-null
  // too, so both ids can be read. Two null pointers pass, which lets folders outside any project
  // move among themselves.
  if ((from_project == nullptr) != (to_project == nullptr) ||
      (from_project && from_project->id != to_project->id)) {
    return portal_error("forbidden");
  }
  // The moved folder's own id goes along with the name, unlike in create_folder, where there is no
  // existing row to tell apart from the others.
  if (folders::name_taken(call.db, target->folder.id, place.folder.name, place.folder.id)) {
    return portal_error("name_taken");
  }
  folders::move(call.db, place.folder.id, target->folder.id, ctx.clock());
  return success();
}

// One PATCH either moves or renames, never both. The presence of parentFolderId chooses the move,
// and a name in the same body is then ignored: {"parentFolderId": null, "name": "Plans"} moves the
// folder to Home and keeps its old name.
http::Response change_folder(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const auto place = visible_folder(call.db, call.organization, call.membership,
                                    call.request.path_params.at("folderId"));
  if (auto refusal = refuse_change(call, place)) return *refusal;

  db::Transaction transaction(call.db);
  if (body.contains("parentFolderId")) {
    // The field is known to be there, so the outer optional is dereferenced without a test; a null
    // stays as the empty inner one.
    const auto parent_id = *nullable_string(body, "parentFolderId");
    auto response = move_folder(call, ctx, *place, parent_id);
    // A refused move comes back as an ordinary response, not an exception, so the status is what
    // tells whether there is anything to commit.
    if (response.status == 200) transaction.commit();
    return response;
  }
  const std::string name = require_string(body, "name");
  if (!is_valid_entry_name(name)) return portal_error("invalid_name");
  // The parent id can be dereferenced because refuse_change has turned the Home folder away, and
  // the other folders are taken to have a parent.
  if (folders::name_taken(call.db, *place->folder.parent_id, name, place->folder.id)) {
    return portal_error("name_taken");
  }
  folders::rename(call.db, place->folder.id, name, ctx.clock());
  transaction.commit();
  return success();
}

// Archives the folder together with what lies below it, in one transaction, under the same
// refusals as a rename or move.
http::Response archive_folder(PortalCall& call, AppContext& ctx) {
  const auto place = visible_folder(call.db, call.organization, call.membership,
                                    call.request.path_params.at("folderId"));
  if (auto refusal = refuse_change(call, place)) return *refusal;
  db::Transaction transaction(call.db);
  folders::archive_tree(call.db, place->folder.id, ctx.clock());
  transaction.commit();
  return success();
}

// There are two ways through. A client user who names no folder gets their project roots, with no
// files and a null location, written afresh. Other requests settle on one folder, Home by default
// for staff, and go through the shared listings.
http::Response list_contents(PortalCall& call, AppContext& ctx) {
  auto folder_id = named_folder_id(call.request, "parentFolderId");
  if (!folder_id && !is_staff(call.membership)) {
    std::vector<folders::Folder> roots;
    // A membership without a client id gets an empty listing, not an error.
    if (call.membership.client_id) {
      roots = folders::project_roots_of_client(call.db, call.organization.id,
                                               *call.membership.client_id);
    }
    return json_text_response(folder_listing_text(roots, {}, "null"));
  }
  if (!folder_id) {
    const auto home = folders::home(call.db, call.organization.id);
    if (!home) return folder_not_found();
    folder_id = home->id;
  }
  // The count is read before anything the listing shows, its folder's place included, so a
  // listing is never older than its stamp.
  const auto changes = listing_changes::count(call.db, call.organization.id);
  // This check must run on every request, before a stored listing can be handed out. The key below
  // holds the organisation, the folder and the kind of viewer, but not the member, so the listing
  // itself cannot tell one member from another.
  const auto place = visible_folder(call.db, call.organization, call.membership, *folder_id);
  if (!place) return folder_not_found();
  const auto viewer = viewer_of(call.membership);
  const bool gzipped = accepts_gzip(call.request);
  // The viewer is part of the key because it also goes into files::in_folder, where it can change
  // which files are listed; without it, staff and client users would share one text.
  const auto listing =
      ctx.listings.find_or_write({call.organization.id, *folder_id, viewer}, changes, gzipped, [&] {
        return folder_listing_text(
            folders::children(call.db, call.organization.id, *folder_id),
            files::in_folder(call.db, call.organization.id, *folder_id, viewer),
            location_text(*place));
      });
  auto response = json_text_response(gzipped ? *listing.gzipped : *listing.text);
  if (gzipped) response.set_header("Content-Encoding", "gzip");
  // Set on plain answers too, so that an HTTP cache keeps the compressed and the plain form apart
  // whichever it saw first.
  response.set_header("Vary", "Accept-Encoding");
  return response;
}

http::Response folder_path(PortalCall& call, AppContext&) {
  Json crumbs = Json::array();
  const auto folder_id = named_folder_id(call.request, "folderId");
  if (!folder_id) return json_response(crumbs);
  const auto place = visible_folder(call.db, call.organization, call.membership, *folder_id);
  if (!place) return folder_not_found();
  // Staff's tree starts below the Home folder; a client user's at their project.
  bool started = false;
  // The ancestry runs from the top down, and once started is true each later folder is added. With
  // Home, Clients, Site (which has a project id) and Plans, staff get Clients, Site, Plans, and a
  // client user gets Site, Plans.
  for (const auto& folder : place->ancestry) {
    started =
        started || (is_staff(call.membership) ? !folder.is_home : folder.project_id.has_value());
    if (started) crumbs.push_back({{"id", folder.id}, {"name", folder.name}});
  }
  return json_response(crumbs);
}

// Lists the versions that sharing this folder would send. A client user who can see the folder
// gets forbidden, and one who cannot gets folder_not_found.
http::Response shareable_versions(PortalCall& call, AppContext&) {
  const auto place = visible_folder(call.db, call.organization, call.membership,
                                    call.request.path_params.at("folderId"));
  if (!place) return folder_not_found();
  if (!is_staff(call.membership)) return portal_error("forbidden");
  Json out = Json::array();
  for (const auto& target :
       files::shareable_under(call.db, call.organization.id, place->folder.id)) {
    out.push_back(
        {{"fileId", target.file_id}, {"fileVersionId", target.version_id}, {"name", target.name}});
  }
  return json_response(out);
}

http::Response all_files(PortalCall& call, AppContext&) {
  if (!is_staff(call.membership)) return portal_error("forbidden");
  return files_response(call.db, call, files::all_active(call.db, call.organization.id));
}

// A client user's flat list is every file they can see; staff's the files they uploaded.
http::Response my_files(PortalCall& call, AppContext&) {
  if (is_staff(call.membership)) {
    return files_response(call.db, call,
                          files::created_by(call.db, call.organization.id, call.current.user.id));
  }
  // Collected project by project, with the client view applied in each query. A client membership
  // without a client id ends with an empty array.
  std::vector<files::File> visible;
  if (call.membership.client_id) {
    for (const auto& root : folders::project_roots_of_client(call.db, call.organization.id,
                                                             *call.membership.client_id)) {
      auto found =
          files::under_folder(call.db, call.organization.id, root.id, files::Viewer::client);
      visible.insert(visible.end(), found.begin(), found.end());
    }
  }
  return files_response(call.db, call, visible);
}

// Every route here uses Guard::portal, which leaves the staff and admin checks to the handlers; a
// new handler must make its own.
constexpr Route kRoutes[] = {
    {"POST", "/api/portal/folders", Guard::portal, create_folder},
    {"GET", "/api/portal/folders/contents", Guard::portal, list_contents},
    {"GET", "/api/portal/folders/path", Guard::portal, folder_path},
    {"PATCH", "/api/portal/folders/{folderId}", Guard::portal, change_folder},
    {"DELETE", "/api/portal/folders/{folderId}", Guard::portal, archive_folder},
    {"GET", "/api/portal/folders/{folderId}/shareable-versions", Guard::portal, shareable_versions},
    {"GET", "/api/portal/all-files", Guard::portal, all_files},
    {"GET", "/api/portal/my-files", Guard::portal, my_files},
};

}  // namespace

void add_folder_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
