#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// The authentication endpoints under /api/auth, answering as the UI's better-auth client
// expects: sign-in by emailed code, sessions, the user's own settings, organisations.
void add_auth_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
