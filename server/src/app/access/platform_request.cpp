/*
 * Guards the platform administration handlers. Both public wrappers go through platform_checks(),
 * which parses the body, finds the session and checks the role before the handler runs. The
 * organisation variant adds its lookup inside that guarded handler, so only a platform
 * administrator can learn whether an organisation exists.
 */
#include "app/access/platform_request.h"

#include <functional>
#include <utility>

#include "app/json/responses.h"

namespace vellumdesk {
namespace {

http::Handler platform_checks(AppContext& ctx,
                              std::function<http::Response(PlatformCall&)> handler) {
  return [&ctx, handler = std::move(handler)](http::Request& request) {
    Json body;
    if (!read_request_json(request, body)) return portal_error({"invalid_input", 400});
    auto db = ctx.database.acquire();
    auto current = current_session(ctx, *db, request);
    if (!current) return portal_error("unauthorized");
    // A superadmin role isn't enough: a session opened by impersonation is refused even when the
    // impersonated user holds that role.
    if (current->user.role != "superadmin" || current->session.impersonated_by) {
      return portal_error("forbidden");
    }
    PlatformCall call{request, body, *db, *current};
    try {
      // The handler reads its fields while it runs, so type errors in the body surface here and
      // not at parsing.
      return handler(call);
    } catch (const ValidationError&) {
      return portal_error({"invalid_input", 400});
    }
  };
}

}  // namespace

http::Handler platform_endpoint(AppContext& ctx, PlatformHandler handler) {
  return platform_checks(ctx, [&ctx, handler](PlatformCall& call) { return handler(call, ctx); });
}

http::Handler platform_organization_endpoint(AppContext& ctx, PlatformOrganizationHandler handler) {
  return platform_checks(ctx, [&ctx, handler](PlatformCall& call) {
    const auto organization =
        organization_admin::find(call.db, call.request.path_params.at("organizationId"));
    if (!organization) return portal_error("organization_not_found");
    return handler(call, *organization, ctx);
  });
}

}  // namespace vellumdesk
