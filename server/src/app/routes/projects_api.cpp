/*
 * Lists the active projects and renames, deletes, archives or stars a single one. Requests for a
 * single project pass through with_project, which loads it within the host's organisation and
 * tests the caller's client, so the handlers start from a project the caller may see. Who may
 * change a project is settled by the guards in the route table, not in the handlers. The wrapper
 * hands on no context of its own, so handlers take the clock from the call.
 */
#include "app/routes/projects_api.h"

#include "app/access/portal_access.h"
#include "app/access/portal_request.h"
#include "app/json/portal_json.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/names.h"
#include "store/projects.h"

namespace vellumdesk {
namespace {

http::Response success() { return json_response({{"success", true}}); }

using ProjectHandler = http::Response (*)(PortalCall&, const projects::Project&);

// Loads the path's project, as the caller may see it, for a handler that needs it.
template <ProjectHandler handler>
http::Response with_project(PortalCall& call, AppContext&) {
  // The organisation is part of the lookup, so an id from another organisation finds nothing. A
  // project of a client the caller may not see gets the same answer as an unknown id.
  const auto project =
      projects::find(call.db, call.organization.id, call.request.path_params.at("projectId"));
  if (!project || !may_see_client(call.membership, project->client_id)) {
    return portal_error("project_not_found");
  }
  // The handler is a template argument, so each use becomes a plain function that fits a route
  // row. The project is a local here, and handlers must not keep the reference after they return.
  return handler(call, *project);
}

http::Response list_projects(PortalCall& call, AppContext&) {
  const ClientScope scope = client_scope(call.membership);
  // A member who may see no client gets an empty list, not an error, and the store is not asked.
  if (scope.sees_no_client) return json_response(Json::array());
  Json out = Json::array();
  for (const auto& project : projects::list_active(call.db, call.organization.id, scope.only)) {
    out.push_back(project_json(project));
  }
  return json_response(out);
}

http::Response rename_project(PortalCall& call, const projects::Project& project) {
  // What is stored is the result of checked_name, not the raw text, and an empty result ends the
  // request before a transaction is opened.
  const auto name = checked_name(require_string(require_object(call.body), "name"));
  if (!name) return portal_error("invalid_name");
  db::Transaction transaction(call.db);
  projects::rename(call.db, project.id, *name, call.ctx.clock());
  transaction.commit();
  return success();
}

http::Response delete_project(PortalCall& call, const projects::Project& project) {
  // Whatever the removal writes takes effect together at the commit.
  db::Transaction transaction(call.db);
  projects::remove(call.db, project);
  transaction.commit();
  return success();
}

http::Response archive_project(PortalCall& call, const projects::Project& project) {
  // Refusing a second archive keeps the time of the first one.
  if (project.archived_at) return portal_error("already_archived");
  const Millis now = call.ctx.clock();
  // The clock is read once, so the archive time and the time of the change are equal.
  projects::set_archived(call.db, project.id, now, now);
  return success();
}

http::Response unarchive_project(PortalCall& call, const projects::Project& project) {
  if (!project.archived_at) return portal_error("not_archived");
  // No time means not archived; the clock still supplies the time of the change.
  projects::set_archived(call.db, project.id, std::nullopt, call.ctx.clock());
  return success();
}

http::Response star_project(PortalCall& call, const projects::Project& project) {
  // A star belongs to the signed-in user and not to the project as a whole, so these two routes
  // need no admin.
  projects::star(call.db, call.current.user.id, project.id, call.ctx.clock());
  return success();
}

http::Response unstar_project(PortalCall& call, const projects::Project& project) {
  projects::unstar(call.db, call.current.user.id, project.id);
  return success();
}

// Rows that use with_project must have {projectId} in their path, because the wrapper reads it
// with at().
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/projects", Guard::portal, list_projects},
    {"PATCH", "/api/portal/projects/{projectId}", Guard::portal_admin,
     with_project<rename_project>},
    {"DELETE", "/api/portal/projects/{projectId}", Guard::portal_admin,
     with_project<delete_project>},
    {"POST", "/api/portal/projects/{projectId}/archive", Guard::portal_admin,
     with_project<archive_project>},
    {"POST", "/api/portal/projects/{projectId}/unarchive", Guard::portal_admin,
     with_project<unarchive_project>},
    {"POST", "/api/portal/projects/{projectId}/star", Guard::portal, with_project<star_project>},
    {"DELETE", "/api/portal/projects/{projectId}/star", Guard::portal,
     with_project<unstar_project>},
};

}  // namespace

void add_project_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
