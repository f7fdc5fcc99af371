/*
 * Wraps a portal handler with the checks common to its endpoints: readable body, session,
 * organisation, active membership. The first check to fail answers the request, and the handler
 * runs only when all have passed.
 */
#include "app/portal_request.h"

#include "app/responses.h"
#include "store/members.h"
#include "store/organizations.h"

namespace vellumdesk {

http::Handler portal_endpoint(AppContext& ctx, PortalHandler handler) {
  return [&ctx, handler = std::move(handler)](http::Request& request) {
    Json body = Json::object();
    // GET and HEAD skip parsing and leave the handler an empty object as body.
    if (request.method != "GET" && request.method != "HEAD" &&
        parse_json_body(request, body) != BodyProblem::none) {
      return portal_error("invalid_input", 400);
    }
    auto db = ctx.database.acquire();
    auto current = current_session(ctx, *db, request);
    if (!current) return portal_error("unauthorized", 401);

    const auto host = ctx.hosts.resolve(request.host_name());
    std::optional<Organization> organization;
    // The organisation comes from the host name, so a request on any other kind of host ends as
    // not found.
    if (host.kind == PortalHosts::Kind::organization) {
      organization = organizations::find_by_slug(*db, host.slug);
    }
    if (!organization) return portal_error("organization_not_found", 404);
    auto membership = members::find_active(*db, organization->id, current->user.id);
    if (!membership) return portal_error("forbidden", 403);

    PortalCall call{request, body, *db, *current, *organization, *membership, ctx};
    try {
      // The connection and the looked-up records are locals of this lambda, so the handler must
      // not keep references to them after returning.
      return handler(call);
    } catch (const ValidationError&) {
      return portal_error("invalid_input", 400);
    }
  };
}

}  // namespace vellumdesk
