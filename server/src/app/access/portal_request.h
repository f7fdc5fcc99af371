#pragma once

#include <functional>
#include <optional>

#include "app/access/session_auth.h"
#include "app/context.h"
#include "app/json/json_body.h"
#include "http/router.h"
#include "store/records.h"

namespace vellumdesk {

// Everything a portal handler acts on: the organisation of the request's host, the signed-in
// user and the user's membership there.
struct PortalCall {
  const http::Request& request;
  const Json& body;
  db::Connection& db;
  CurrentSession& current;
  Organization& organization;
  Membership& membership;
  AppContext& ctx;
};

using PortalHandler = std::function<http::Response(PortalCall&)>;

// Wraps a handler with the portal's checks, in this order: a parsable JSON body
// (invalid_input), a session (unauthorized), an organisation behind the host
// (organization_not_found), an active membership there (forbidden). Wrongly typed fields
// thrown as ValidationError become invalid_input.
http::Handler portal_endpoint(AppContext& ctx, PortalHandler handler);

// Wraps a handler that only the organisation's admins may call (forbidden for others).
PortalHandler admins_only(PortalHandler handler);

}  // namespace vellumdesk
