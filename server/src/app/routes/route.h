#pragma once

#include <span>
#include <variant>

#include "app/access/auth_request.h"
#include "app/access/platform_request.h"
#include "app/access/portal_request.h"
#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Who may call a route. The guard's checks run before the handler, in a fixed order, and
// refuse with the guard's own error shape (see each kind's endpoint).
enum class Guard {
  open,                   // anyone (auth_endpoint for authentication handlers)
  session,                // a signed-in user (auth_endpoint)
  portal,                 // an active member of the host's organisation (portal_endpoint)
  portal_admin,           // an admin of the host's organisation (portal_endpoint, admins_only)
  platform,               // a platform administrator in their own session (platform_endpoint)
  platform_organization,  // the same, for the organisation the path names
};

using OpenHandler = http::Response (*)(http::Request&, AppContext&);
using PortalRouteHandler = http::Response (*)(PortalCall&, AppContext&);

// A route's handler: which kind it is follows from its guard.
using RouteHandler = std::variant<OpenHandler, AuthHandler, PortalRouteHandler, PlatformHandler,
                                  PlatformOrganizationHandler>;

// One endpoint as a row of a route table. A handler whose kind does not fit the guard does not
// compile.
struct Route {
  consteval Route(const char* method, const char* path, Guard guard, RouteHandler handler)
      : method(method), path(path), guard(guard), handler(handler) {
    if (!fits(guard, handler)) throw "the handler's kind does not fit the guard";
  }

  const char* method;
  const char* path;
  Guard guard;
  RouteHandler handler;

 private:
  static consteval bool fits(Guard guard, const RouteHandler& handler) {
    switch (guard) {
      case Guard::open:
        return std::holds_alternative<OpenHandler>(handler) ||
               std::holds_alternative<AuthHandler>(handler);
      case Guard::session:
        return std::holds_alternative<AuthHandler>(handler);
      case Guard::portal:
      case Guard::portal_admin:
        return std::holds_alternative<PortalRouteHandler>(handler);
      case Guard::platform:
        return std::holds_alternative<PlatformHandler>(handler);
      case Guard::platform_organization:
        return std::holds_alternative<PlatformOrganizationHandler>(handler);
    }
    return false;
  }
};

// Registers every row behind its guard.
void add_routes(http::Router& router, AppContext& ctx, std::span<const Route> routes);

}  // namespace vellumdesk
