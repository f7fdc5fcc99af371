#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// The signed-in admin's own organisation: its name and slug, its storage and the request for
// more storage.
void add_organization_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
