#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// The platform administration under /api/organizations: listing, creating, renaming and
// deleting organisations, their owners and storage limits, and acting as an organisation's
// admin. Only platform administrators (role superadmin) in their own session may call them.
void add_platform_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
