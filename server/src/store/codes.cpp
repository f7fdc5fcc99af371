/*
 * Keeps at most one live code per identifier, as a hash with an expiry and a count of wrong tries.
 * Issuing overwrites the row and resets the count; redeeming deletes it on success, expiry or too
 * many tries, and otherwise adds a wrong try.
 */
#include "store/codes.h"

#include "core/crypto.h"

namespace vellumdesk::codes {

void issue(db::Connection& db, const std::string& identifier, const std::string& code_hash,
           Millis expires_at, Millis now) {
  db.execute(
      "INSERT INTO verification_codes (identifier, code_hash, attempts, expires_at, created_at) "
      "VALUES (?, ?, 0, ?, ?) ON CONFLICT (identifier) DO UPDATE SET code_hash = "
      "excluded.code_hash, "
      "attempts = 0, expires_at = excluded.expires_at, created_at = excluded.created_at",
      identifier, code_hash, expires_at, now);
}

Outcome redeem(db::Connection& db, const std::string& identifier, const std::string& code_hash,
               Millis now) {
  struct Live {
    std::string hash;
    std::int64_t attempts;
    Millis expires_at;
  };
  const auto live = db::first_row(
      db.query(
          "SELECT code_hash, attempts, expires_at FROM verification_codes WHERE identifier = ?",
          identifier),
      [](const db::Statement& row) {
        return Live{row.text(0), row.integer(1), row.integer(2)};
      });
  // No row gives the same outcome as a wrong code, so a caller can't tell the two apart.
  if (!live) return Outcome::invalid;

  const auto void_code = [&] {
    db.execute("DELETE FROM verification_codes WHERE identifier = ?", identifier);
  };
  // A code is already expired at the very millisecond of expires_at.
  if (live->expires_at <= now) {
    void_code();
    return Outcome::expired;
  }
  // Checked before the hash: three wrong tries bring attempts to 3, and the fourth is refused even
  // with the right code.
  if (live->attempts >= kMaxWrongAttempts) {
    void_code();
    return Outcome::too_many_attempts;
  }
  // The time taken must not reveal how much of the hash matched.
  if (constant_time_equal(live->hash, code_hash)) {
    void_code();
    return Outcome::accepted;
  }
  db.execute("UPDATE verification_codes SET attempts = attempts + 1 WHERE identifier = ?",
             identifier);
  return Outcome::invalid;
}

}  // namespace vellumdesk::codes
