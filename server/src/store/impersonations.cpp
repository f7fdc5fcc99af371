/*
 * Keeps one row per impersonation, inserted at the start, closed by session id and listed per
 * organisation.
 */
#include "store/impersonations.h"

namespace vellumdesk::impersonations {

// ended_at is not among the columns written, so a value set in the Record is ignored.
void record_start(db::Connection& db, const Record& record) {
  db.execute(
      "INSERT INTO impersonations (id, session_id, administrator_user_id, administrator_email, "
      "organization_id, organization_slug, impersonated_user_id, started_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      record.id, record.session_id, record.administrator_user_id, record.administrator_email,
      record.organization_id, record.organization_slug, record.impersonated_user_id,
      record.started_at);
}

void record_end(db::Connection& db, const std::string& session_id, Millis now) {
  // The ended_at test makes the first end time final: a second call for the session changes
  // nothing, and neither does an unknown session id.
  db.execute("UPDATE impersonations SET ended_at = ? WHERE session_id = ? AND ended_at IS NULL",
             now, session_id);
}

std::vector<Record> list_for_organization(db::Connection& db, const std::string& organization_id) {
  std::vector<Record> out;
  // rowid puts the later insert first when two records have the same started_at. The column order
  // must match Record's members.
  auto& rows = db.query(
      "SELECT id, session_id, administrator_user_id, administrator_email, organization_id, "
      "organization_slug, impersonated_user_id, started_at, ended_at FROM impersonations "
      "WHERE organization_id = ? ORDER BY started_at DESC, rowid DESC",
      organization_id);
  while (rows.step()) {
    out.push_back({rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4),
                   rows.text(5), rows.text(6), rows.integer(7), rows.optional_integer(8)});
  }
  return out;
}

}  // namespace vellumdesk::impersonations
