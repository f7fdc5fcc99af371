#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Projects across clients: the active list, rename, archive, stars and deletion. Only admins
// change them; a client user sees only their own client's projects.
void add_project_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
