#pragma once

#include <cstdint>
#include <string>

#include "db/database.h"

namespace vellumdesk::listing_changes {

// How many changes so far could have altered one of the organisation's folder listings. It only
// ever grows, so a listing written after reading a count is current while the count stays.
std::int64_t count(db::Connection& db, const std::string& organization_id);

}  // namespace vellumdesk::listing_changes
