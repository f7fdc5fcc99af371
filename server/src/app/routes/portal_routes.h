#pragma once

#include <span>

#include "app/access/portal_request.h"
#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// A portal endpoint as one row of an area's route table: method, path and a named handler.
using NamedPortalHandler = http::Response (*)(PortalCall&, AppContext&);

struct PortalRoute {
  const char* method;
  const char* path;
  NamedPortalHandler handler;
};

// Registers every row behind the portal's checks (portal_endpoint).
inline void add_portal_table(http::Router& router, AppContext& ctx,
                             std::span<const PortalRoute> routes) {
  for (const auto& route : routes) {
    router.add(route.method, route.path,
               portal_endpoint(ctx, [&ctx, handler = route.handler](PortalCall& call) {
                 return handler(call, ctx);
               }));
  }
}

}  // namespace vellumdesk
