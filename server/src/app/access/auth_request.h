#pragma once

#include "app/access/session_auth.h"
#include "app/context.h"
#include "app/json/json_body.h"
#include "http/router.h"

namespace vellumdesk {

// What an authentication handler works with.
struct AuthCall {
  AppContext& ctx;
  const http::Request& request;
  const Json& body;
  db::Connection& db;
  CurrentSession* current;  // set for the routes that need a signed-in user

  CurrentSession& session() const { return *current; }
};
using AuthHandler = http::Response (*)(AuthCall&);

enum class AuthAccess { anyone, signed_in };

// Wraps an authentication handler, answering in the authentication endpoints' error shape:
// parses the JSON body (GET requests have none), lends a connection, finds the session where
// the route needs one (UNAUTHORIZED), and turns a missing or wrongly typed field into
// VALIDATION_ERROR.
http::Handler auth_endpoint(AppContext& ctx, AuthAccess access, AuthHandler handler);

}  // namespace vellumdesk
