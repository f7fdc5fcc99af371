#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "app/access/portal_access.h"
#include "app/context.h"
#include "db/database.h"
#include "http/router.h"
#include "store/records.h"
#include "store/search.h"

namespace vellumdesk {

// Up to `limit` hits for the query that the member may open, best first. The index narrows by
// name and scope; the folder guard has the last word on each file's place.
std::vector<search::Hit> openable_hits(db::Connection& db, const Organization& organization,
                                       const Membership& membership, std::string_view query,
                                       std::size_t limit);

// Search by name over the organisation's files, projects, clients and members; every hit is
// one the caller may open.
void add_search_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
