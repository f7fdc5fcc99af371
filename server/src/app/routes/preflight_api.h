#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Document checks of versions: start, retry and read a check; resolve and unresolve findings.
// The checks themselves run on the runtime's background worker.
void add_preflight_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
