/*
 * Tracks uploads in progress, one row per upload, from creation until it is removed or expires.
 * After creation the storage key is the handle for finding, updating and removing a row. Expired
 * rows are deleted in bulk and their keys returned to the caller.
 */
#include "store/upload_sessions.h"

namespace vellumdesk::upload_sessions {

void create(db::Connection& db, const UploadSession& session, Millis now) {
  // received_bytes is not written here; set_received fills it in later.
  db.execute(
      "INSERT INTO upload_sessions (id, organization_id, purpose, file_id, file_version_id, "
      "storage_key, content_type, file_name, created_by, expires_at, created_at, folder_id, "
      "replaces_file_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      session.id, session.organization_id, session.purpose, session.file_id, session.file_version_id,
      session.storage_key, session.content_type, session.file_name, session.created_by,
      session.expires_at, now, session.folder_id, session.replaces_file_id);
}

std::optional<UploadSession> find_by_storage_key(db::Connection& db,
                                                 const std::string& storage_key) {
  // Missing ids come back as empty strings, while received_bytes, folder_id and replaces_file_id
  // stay optional. The purpose is selected last because the record is filled by position.
  auto& row = db.query(
      "SELECT id, organization_id, COALESCE(file_id, ''), COALESCE(file_version_id, ''), "
      "storage_key, content_type, file_name, COALESCE(created_by, ''), received_bytes, "
      "expires_at, folder_id, replaces_file_id, purpose FROM upload_sessions "
      "WHERE storage_key = ?",
      storage_key);
  return db::first_row(row, [](const db::Statement& r) {
    return UploadSession{r.text(0),    r.text(1),           r.text(2),
                         r.text(3),    r.text(4),           r.text(5),
                         r.text(6),    r.text(7),           r.optional_integer(8),
                         r.integer(9), r.optional_text(10), r.optional_text(11),
                         r.text(12)};
  });
}

void set_received(db::Connection& db, const std::string& storage_key, std::int64_t bytes) {
  db.execute("UPDATE upload_sessions SET received_bytes = ? WHERE storage_key = ?", bytes,
             storage_key);
}

void remove(db::Connection& db, const std::string& storage_key) {
  db.execute("DELETE FROM upload_sessions WHERE storage_key = ?", storage_key);
}

std::vector<std::string> take_expired(db::Connection& db, Millis now) {
  std::vector<std::string> keys;
  // The keys are collected before the delete, as they can't be read afterwards. Both statements
  // use the same now and the same strict comparison, so they pick rows by one rule; a session
  // expiring exactly at now stays.
  auto& rows = db.query("SELECT storage_key FROM upload_sessions WHERE expires_at < ?", now);
  while (rows.step()) keys.push_back(rows.text(0));
  db.execute("DELETE FROM upload_sessions WHERE expires_at < ?", now);
  return keys;
}

}  // namespace vellumdesk::upload_sessions
