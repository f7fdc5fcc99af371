/*
 * Turns the rows of a route table into router handlers by wrapping each row's function in the
 * endpoint that its guard calls for.
 */
#include "app/routes/route.h"

#include <stdexcept>
#include <utility>

namespace vellumdesk {
namespace {

http::Handler guarded(AppContext& ctx, const Route& route) {
  switch (route.guard) {
    case Guard::open:
      // An open route may hold either of two handler kinds; the other guards accept one each,
      // which Route's constructor has matched, so the std::get calls below find their kind.
      if (const auto* handler = std::get_if<OpenHandler>(&route.handler)) {
        return [&ctx, handler = *handler](http::Request& request) { return handler(request, ctx); };
      }
      return auth_endpoint(ctx, AuthAccess::anyone, std::get<AuthHandler>(route.handler));
    case Guard::session:
      return auth_endpoint(ctx, AuthAccess::signed_in, std::get<AuthHandler>(route.handler));
    case Guard::portal:
    case Guard::portal_admin: {
      PortalHandler handler = [&ctx, handler = std::get<PortalRouteHandler>(route.handler)](
                                  PortalCall& call) { return handler(call, ctx); };
      // The admin test is wrapped inside portal_endpoint, so it runs on a call whose membership is
      // already established.
      if (route.guard == Guard::portal_admin) handler = admins_only(std::move(handler));
      return portal_endpoint(ctx, std::move(handler));
    }
    case Guard::platform:
      return platform_endpoint(ctx, std::get<PlatformHandler>(route.handler));
    case Guard::platform_organization:
      return platform_organization_endpoint(ctx,
                                            std::get<PlatformOrganizationHandler>(route.handler));
  }
  throw std::logic_error("a route without a guard");
}

}  // namespace

// The handlers copy the function pointer but hold ctx by reference, so ctx must outlive the
// router.
void add_routes(http::Router& router, AppContext& ctx, std::span<const Route> routes) {
  for (const auto& route : routes) router.add(route.method, route.path, guarded(ctx, route));
}

}  // namespace vellumdesk
