#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Clients, their stars and their projects. Only admins change them; a client user sees only
// their own client.
void add_client_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
