#pragma once

#include "app/access/session_auth.h"
#include "app/context.h"
#include "app/json/json_body.h"
#include "http/router.h"
#include "store/organization_admin.h"

namespace vellumdesk {

// What a platform administration handler works with.
struct PlatformCall {
  const http::Request& request;
  const Json& body;
  db::Connection& db;
  CurrentSession& current;
};

using PlatformHandler = http::Response (*)(PlatformCall&, AppContext&);
// A handler of the organisation the path names ({organizationId}).
using PlatformOrganizationHandler = http::Response (*)(PlatformCall&,
                                                       const organization_admin::Summary&,
                                                       AppContext&);

// Wraps a handler with the platform's checks, in this order: a parsable body (invalid_input),
// a session (unauthorized), a platform administrator acting as themselves (forbidden); wrongly
// typed fields become invalid_input.
http::Handler platform_endpoint(AppContext& ctx, PlatformHandler handler);

// Like platform_endpoint, then the path's organisation (organization_not_found).
http::Handler platform_organization_endpoint(AppContext& ctx, PlatformOrganizationHandler handler);

}  // namespace vellumdesk
