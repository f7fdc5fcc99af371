/*
 * Issues, finds, renews and deletes login sessions. A random token goes to the caller while the
 * row holds only its hash, so a lookup hashes the presented token and compares hashes. Creating
 * and reading share one column list. Expiry is a stored time that the lookups by token and id
 * don't test; list_live filters on it and remove_expired clears the rows that have passed it.
 */
#include "store/sessions.h"

#include "core/crypto.h"

namespace vellumdesk::sessions {
namespace {

// Shared by the SELECT and the INSERT: a new column needs a matching place in read, in create's
// bound values and among its placeholders.
constexpr const char* kColumns =
    "id, token_hash, user_id, expires_at, created_at, updated_at, ip_address, user_agent, "
    "impersonated_by, impersonator_session_id, active_organization_id";

Session read(const db::Statement& row) {
  return Session{row.text(0),          row.text(1),          row.text(2),
                 row.integer(3),       row.integer(4),       row.integer(5),
                 row.optional_text(6), row.optional_text(7), row.optional_text(8),
                 row.optional_text(9), row.optional_text(10)};
}

// The clause is appended as it stands, so values belong in placeholders, not in the text.
std::string select(const char* where) {
  return std::string("SELECT ") + kColumns + " FROM sessions " + where;
}

}  // namespace

// The same token always gives the same hash, which is what lets find_by_token search by equality.
std::string hash_token(const std::string& token) { return sha256_hex(token); }

Issued create(db::Connection& db, const NewSession& fields, Millis now) {
  Issued issued;
  issued.token = random_token();
  Session& s = issued.session;
  s.id = random_id();
  s.token_hash = hash_token(issued.token);
  s.user_id = fields.user_id;
  s.expires_at = fields.expires_at;
  s.created_at = now;
  s.updated_at = now;
  s.ip_address = fields.ip_address;
  s.user_agent = fields.user_agent;
  s.impersonated_by = fields.impersonated_by;
  s.impersonator_session_id = fields.impersonator_session_id;
  s.active_organization_id = fields.active_organization_id;
  db.execute(std::string("INSERT INTO sessions (") + kColumns +
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             s.id, s.token_hash, s.user_id, s.expires_at, s.created_at, s.updated_at, s.ip_address,
             s.user_agent, s.impersonated_by, s.impersonator_session_id, s.active_organization_id);
  return issued;
}

// An expired session is still returned until its row is deleted, so the caller has to look at
// expires_at.
std::optional<Session> find_by_token(db::Connection& db, const std::string& token) {
  return db::first_row(db.query(select("WHERE token_hash = ?"), hash_token(token)), read);
}

std::optional<Session> find_by_id(db::Connection& db, const std::string& id) {
  return db::first_row(db.query(select("WHERE id = ?"), id), read);
}

std::vector<Session> list_live(db::Connection& db, const std::string& user_id, Millis now) {
  std::vector<Session> out;
  // The strict comparison mirrors remove_expired: a session with expires_at 1000 is no longer
  // listed at 1000, and is deleted from that same moment.
  auto& rows = db.query(select("WHERE user_id = ? AND expires_at > ? AND impersonated_by IS NULL "
                               "ORDER BY created_at DESC"),
                        user_id, now);
  while (rows.step()) out.push_back(read(rows));
  return out;
}

void extend(db::Connection& db, const std::string& id, Millis expires_at, Millis now) {
  db.execute("UPDATE sessions SET expires_at = ?, updated_at = ? WHERE id = ?", expires_at, now,
             id);
}

void touch(db::Connection& db, const std::string& id, Millis now) {
  db.execute("UPDATE sessions SET updated_at = ? WHERE id = ?", now, id);
}

void set_active_organization(db::Connection& db, const std::string& id,
                             const std::optional<std::string>& organization_id, Millis now) {
  db.execute("UPDATE sessions SET active_organization_id = ?, updated_at = ? WHERE id = ?",
             organization_id, now, id);
}

// The row keeps its id, so whatever refers to the session by id still finds it. The id must exist:
// a token is returned even when the update matches no row.
std::string rotate_token(db::Connection& db, const std::string& id, Millis expires_at, Millis now) {
  std::string token = random_token();
  db.execute("UPDATE sessions SET token_hash = ?, expires_at = ?, updated_at = ? WHERE id = ?",
             hash_token(token), expires_at, now, id);
  return token;
}

void remove(db::Connection& db, const std::string& id) {
  db.execute("DELETE FROM sessions WHERE id = ?", id);
}

bool remove_by_hash(db::Connection& db, const std::string& user_id, const std::string& token_hash) {
  // Matching the user as well means a hash belonging to someone else's session deletes nothing.
  db.execute("DELETE FROM sessions WHERE user_id = ? AND token_hash = ?", user_id, token_hash);
  // Counts the rows of the latest statement, so nothing may run between the delete and this line.
  return db.changes() > 0;
}

void remove_others(db::Connection& db, const std::string& user_id, const std::string& keep_id) {
  // Impersonation sessions of this user survive, as they are also left out of list_live.
  db.execute("DELETE FROM sessions WHERE user_id = ? AND id <> ? AND impersonated_by IS NULL",
             user_id, keep_id);
}

void remove_expired(db::Connection& db, Millis now) {
  db.execute("DELETE FROM sessions WHERE expires_at <= ?", now);
}

}  // namespace vellumdesk::sessions
