#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// File versions: archive, share (one or many), withdraw, the client's review decisions, and
// signed preview and download addresses.
void add_version_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
