#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Search by name over the organisation's files, projects, clients and members; every hit is
// one the caller may open.
void add_search_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
