/*
 * Guards the portal's handlers by tying each request to an organisation and a membership in it.
 * The host name selects the organisation and the session selects the user, and the handler runs
 * only when an active membership joins the two.
 */
#include "app/access/portal_request.h"

#include "app/access/host_organization.h"
#include "app/access/portal_access.h"
#include "app/json/responses.h"
#include "store/members.h"

namespace vellumdesk {

http::Handler portal_endpoint(AppContext& ctx, PortalHandler handler) {
  return [&ctx, handler = std::move(handler)](http::Request& request) {
    Json body;
    if (!read_request_json(request, body)) return portal_error({"invalid_input", 400});
    auto db = ctx.database.acquire();
    auto current = current_session(ctx, *db, request);
    if (!current) return portal_error("unauthorized");

    auto organization = organization_of_host(ctx, *db, request.host_name());
    if (!organization) return portal_error("organization_not_found");
    // A session alone grants nothing here: the same user can be a member on one organisation's
    // host and forbidden on another's.
    auto membership = members::find_active(*db, organization->id, current->user.id);
    if (!membership) return portal_error("forbidden");

    PortalCall call{request, body, *db, *current, *organization, *membership, ctx};
    try {
      return handler(call);
    } catch (const ValidationError&) {
      return portal_error({"invalid_input", 400});
    }
  };
}

PortalHandler admins_only(PortalHandler handler) {
  // The returned handler reads call.membership, so it belongs inside portal_endpoint(), which
  // fills it.
  return [handler = std::move(handler)](PortalCall& call) {
    if (!is_admin(call.membership)) return portal_error("forbidden");
    return handler(call);
  };
}

}  // namespace vellumdesk
