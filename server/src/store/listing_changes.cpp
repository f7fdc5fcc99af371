#include "store/listing_changes.h"

namespace vellumdesk::listing_changes {

std::int64_t count(db::Connection& db, const std::string& organization_id) {
  // The organisation's own count plus that of people's names: the sum grows when either does.
  auto& row = db.query("SELECT COALESCE(SUM(count), 0) FROM listing_changes WHERE scope IN (?, '')",
                       organization_id);
  return db::first_row(row, [](const db::Statement& result) { return result.integer(0); })
      .value_or(0);
}

}  // namespace vellumdesk::listing_changes
