#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::sessions {

// Only the SHA-256 of a token is stored; the token itself is handed out once.
std::string hash_token(const std::string& token);

struct NewSession {
  std::string user_id;
  Millis expires_at = 0;
  std::optional<std::string> ip_address;
  std::optional<std::string> user_agent;
  std::optional<std::string> impersonated_by;
  std::optional<std::string> impersonator_session_id;
  std::optional<std::string> active_organization_id;
};

struct Issued {
  Session session;
  std::string token;
};

Issued create(db::Connection& db, const NewSession& fields, Millis now);
std::optional<Session> find_by_token(db::Connection& db, const std::string& token);
std::optional<Session> find_by_id(db::Connection& db, const std::string& id);
// The user's unexpired sessions, newest first, impersonations left out.
std::vector<Session> list_live(db::Connection& db, const std::string& user_id, Millis now);

void extend(db::Connection& db, const std::string& id, Millis expires_at, Millis now);
void touch(db::Connection& db, const std::string& id, Millis now);
void set_active_organization(db::Connection& db, const std::string& id,
                             const std::optional<std::string>& organization_id, Millis now);
// Gives the session a fresh token and returns it; the old token stops working.
std::string rotate_token(db::Connection& db, const std::string& id, Millis expires_at, Millis now);

void remove(db::Connection& db, const std::string& id);
// Removes the user's session whose stored hash matches; false when none does.
bool remove_by_hash(db::Connection& db, const std::string& user_id, const std::string& token_hash);
void remove_others(db::Connection& db, const std::string& user_id, const std::string& keep_id);
void remove_expired(db::Connection& db, Millis now);

}  // namespace vellumdesk::sessions
