/*
 * Reads and adjusts the storage counter kept on each organisation's row.
 */
#include "store/storage_usage.h"

namespace vellumdesk::storage_usage {

Usage of(db::Connection& db, const std::string& organization_id) {
  // An organisation without an override gets the default limit; an unknown one reads as zero used
  // with that same limit.
  auto& row = db.query(
      "SELECT storage_usage_bytes, COALESCE(storage_limit_override_bytes, ?) FROM organizations "
      "WHERE id = ?",
      kDefaultLimitBytes, organization_id);
  return db::first_row(row,
                       [](const db::Statement& r) {
                         return Usage{r.integer(0), r.integer(1)};
                       })
      .value_or(Usage{});
}

void add(db::Connection& db, const std::string& organization_id, std::int64_t bytes) {
  // Clamped in the statement itself: 100 used plus -150 stores 0.
  db.execute(
      "UPDATE organizations SET storage_usage_bytes = MAX(0, storage_usage_bytes + ?) WHERE id = ?",
      bytes, organization_id);
}

}  // namespace vellumdesk::storage_usage
