/*
 * Reads and writes rows of the users table with bound parameters, on a connection the caller
 * passes in; it keeps no state of its own. Both lookups select one shared column list and turn the
 * first row into a User by position, so list and reader must change together. The writes take the
 * time from the caller and stamp updated_at with it. Changing an address also rewrites the copy
 * held in memberships.
 */
#include "store/users.h"

#include "core/crypto.h"

namespace vellumdesk::users {
namespace {

// The order is fixed by read(), which picks values by index: id is 0, role is 5, updated_at is 13.
// A column added here needs its value at the same position there.
constexpr const char* kColumns =
    "id, email, name, email_verified, image, role, banned, ban_reason, ban_expires, locale, "
    "theme, view_mode, created_at, updated_at";

User read(const db::Statement& row) {
  return User{row.text(0),          row.text(1),           row.text(2),
              row.boolean(3),       row.optional_text(4),  row.optional_text(5),
              row.boolean(6),       row.optional_text(7),  row.optional_integer(8),
              row.optional_text(9), row.optional_text(10), row.optional_text(11),
              row.integer(12),      row.integer(13)};
}

}  // namespace

std::optional<User> find_by_id(db::Connection& db, const std::string& id) {
  return db::first_row(db.query(std::string("SELECT ") + kColumns + " FROM users WHERE id = ?", id),
                       read);
}

std::optional<User> find_by_email(db::Connection& db, const std::string& email) {
  return db::first_row(
      db.query(std::string("SELECT ") + kColumns + " FROM users WHERE email = ?", email), read);
}

// The User returned is built here and not read back, so a field the INSERT leaves out, such as
// theme, has the struct's default and not what the table stored.
User create(db::Connection& db, const std::string& email, const std::string& name, Millis now,
            const std::optional<std::string>& role) {
  User user;
  user.id = random_id();
  user.email = email;
  user.name = name;
  user.role = role;
  user.created_at = now;
  user.updated_at = now;
  db.execute(
      "INSERT INTO users (id, email, name, role, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
      user.id, user.email, user.name, user.role, now, now);
  return user;
}

// An outer optional that is set but holds null binds a true flag and NULL, which clears the
// column; an unset one binds a false flag and keeps the old value. updated_at moves even when no
// field is asked for.
void update(db::Connection& db, const std::string& id, const Changes& changes, Millis now) {
  // Each field is written only when asked for: the flag column says whether to keep the old value.
  db.execute(
      "UPDATE users SET "
      "name = CASE WHEN ? THEN ? ELSE name END, "
      "locale = CASE WHEN ? THEN ? ELSE locale END, "
      "theme = CASE WHEN ? THEN ? ELSE theme END, "
      "view_mode = CASE WHEN ? THEN ? ELSE view_mode END, "
      "updated_at = ? WHERE id = ?",
      changes.name.has_value(), changes.name, changes.locale.has_value(),
      changes.locale.value_or(std::nullopt), changes.theme.has_value(),
      changes.theme.value_or(std::nullopt), changes.view_mode.has_value(),
      changes.view_mode.value_or(std::nullopt), now, id);
}

// The email_verified = 0 condition makes a repeated call change nothing, so updated_at keeps the
// time of the first verification.
void mark_email_verified(db::Connection& db, const std::string& id, Millis now) {
  db.execute(
      "UPDATE users SET email_verified = 1, updated_at = ? WHERE id = ? AND email_verified = 0",
      now, id);
}

// The new address is stored as verified, so the caller must have proved that the user owns it. The
// users row goes first: a clash there returns false before memberships is touched.
bool change_email(db::Connection& db, const std::string& id, const std::string& email, Millis now) {
  try {
    db.execute("UPDATE users SET email = ?, email_verified = 1, updated_at = ? WHERE id = ?", email,
               now, id);
    db.execute("UPDATE memberships SET email = ?, updated_at = ? WHERE user_id = ?", email, now,
               id);
    return true;
  } catch (const db::DatabaseError& error) {
    // Only a constraint violation becomes false; any other database error goes on to the caller.
    if (db::is_constraint_violation(error)) return false;
    throw;
  }
}

}  // namespace vellumdesk::users
