#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// The portal's REST endpoints under /api/. Each answers JSON; a failure is
// {"error": {"code": ...}}. A request to an organisation's host acts in that organisation.
void add_portal_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
