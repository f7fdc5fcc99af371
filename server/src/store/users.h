#pragma once

#include <optional>
#include <string>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::users {

std::optional<User> find_by_id(db::Connection& db, const std::string& id);
std::optional<User> find_by_email(db::Connection& db, const std::string& email);
User create(db::Connection& db, const std::string& email, const std::string& name, Millis now,
            const std::optional<std::string>& role = std::nullopt);

struct Changes {
  std::optional<std::string> name;
  // Outer optional: whether the field is changed; inner: the new value or null.
  std::optional<std::optional<std::string>> locale;
  std::optional<std::optional<std::string>> theme;
  std::optional<std::optional<std::string>> view_mode;
};
void update(db::Connection& db, const std::string& id, const Changes& changes, Millis now);

void mark_email_verified(db::Connection& db, const std::string& id, Millis now);
// False when another user already holds the address.
bool change_email(db::Connection& db, const std::string& id, const std::string& email, Millis now);

}  // namespace vellumdesk::users
