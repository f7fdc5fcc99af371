/*
 * Serves the project endpoints: listing, renaming, deleting, archiving and starring. Every route
 * goes through portal_endpoint, which supplies the session, organisation and membership. Routes
 * that name a project add with_project inside it, which looks the project up and applies the
 * access rules before the handler sees it. The handlers therefore deal only with their own change
 * and its conflicts.
 */
#include "app/projects_api.h"

#include "app/portal_access.h"
#include "app/portal_json.h"
#include "app/portal_request.h"
#include "app/responses.h"
#include "store/projects.h"

namespace vellumdesk {
namespace {

const std::string kProject = "/api/portal/projects/{projectId}";

// Wraps a handler that needs the path's project, as the caller may see it.
template <typename Handler>
PortalHandler with_project(bool admin_only, Handler handler) {
  // The inner handler gets a reference to a project that lives only for this call.
  return [admin_only, handler](PortalCall& call) -> http::Response {
    // The role is tested before the lookup, so a caller who is not an admin gets the same 403
    // whether or not the project exists.
    if (admin_only && !is_admin(call.membership)) return portal_error("forbidden", 403);
    const auto project =
        projects::find(call.db, call.organization.id, call.request.path_params.at("projectId"));
    // A project of another client answers exactly like a missing one, so client users cannot learn
    // which ids exist. The lookup is also bound to the organisation of the host, which keeps out
    // projects of other organisations.
    if (!project || !may_see_client(call.membership, project->client_id)) {
      return portal_error("project_not_found", 404);
    }
    return handler(call, *project);
  };
}

// The shared answer of the changing routes, which return no updated project.
http::Response success() { return json_response({{"success", true}}); }

}  // namespace

void add_project_routes(http::Router& router, AppContext& ctx) {
  router.add("GET", "/api/portal/projects", portal_endpoint(ctx, [](PortalCall& call) {
               const ClientScope scope = client_scope(call.membership);
               // A caller who can see no client gets an empty list with status 200, and the query
               // is skipped.
               if (scope.sees_no_client) return json_response(Json::array());
               Json out = Json::array();
               // Archived projects are left out, and the scope narrows the query to the clients
               // this caller may see.
               for (const auto& project :
                    projects::list_active(call.db, call.organization.id, scope.only)) {
                 out.push_back(project_json(project));
               }
               return json_response(out);
             }));

  router.add("PATCH", kProject,
             portal_endpoint(ctx, with_project(true, [&ctx](PortalCall& call, const auto& project) {
                               // A ValidationError thrown while the body is read becomes
                               // "invalid_input" in portal_endpoint; a string that is present but
                               // unacceptable as a name gets "invalid_name" instead.
                               const auto name =
                                   valid_name(require_string(require_object(call.body), "name"));
                               if (!name) return portal_error("invalid_name", 400);
                               // The transaction opens after validation, so a rejected name never
                               // starts one.
                               db::Transaction transaction(call.db);
                               projects::rename(call.db, project.id, *name, ctx.clock());
                               transaction.commit();
                               return success();
                             })));

  router.add("DELETE", kProject,
             portal_endpoint(ctx, with_project(true, [](PortalCall& call, const auto& project) {
                               db::Transaction transaction(call.db);
                               projects::remove(call.db, project);
                               // The success answer is built only after the commit, so a failed
                               // commit cannot be reported as done.
                               transaction.commit();
                               return success();
                             })));

  router.add("POST", kProject + "/archive",
             portal_endpoint(ctx, with_project(true, [&ctx](PortalCall& call, const auto& project) {
                               // Archiving twice is a conflict and not a silent success, which
                               // also keeps the first archive time from being overwritten.
                               if (project.archived_at)
                                 return portal_error("already_archived", 409);
                               // One clock reading serves both arguments, so the two times are
                               // equal.
                               const Millis now = ctx.clock();
                               projects::set_archived(call.db, project.id, now, now);
                               return success();
                             })));

  router.add("POST", kProject + "/unarchive",
             portal_endpoint(ctx, with_project(true, [&ctx](PortalCall& call, const auto& project) {
                               // The mirror of the archive check: a project that is not archived
                               // answers 409 and is not touched.
                               if (!project.archived_at) return portal_error("not_archived", 409);
                               // Passing no archive time is what makes the project active again;
                               // the clock value is still supplied for the change itself.
                               projects::set_archived(call.db, project.id, std::nullopt,
                                                      ctx.clock());
                               return success();
                             })));

  router.add(
      "POST", kProject + "/star",
      portal_endpoint(ctx, with_project(false, [&ctx](PortalCall& call, const auto& project) {
                        // The star belongs to the signed-in user and not to the organisation, so
                        // one person's stars leave other people's alone.
                        projects::star(call.db, call.current.user.id, project.id, ctx.clock());
                        return success();
                      })));

  router.add("DELETE", kProject + "/star",
             portal_endpoint(ctx, with_project(false, [](PortalCall& call, const auto& project) {
                               // Removal names the same pair of user and project, so a caller can
                               // take away only their own star.
                               projects::unstar(call.db, call.current.user.id, project.id);
                               return success();
                             })));
}

}  // namespace vellumdesk
