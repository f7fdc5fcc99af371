#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

// What the platform administration reads and changes of an organisation: its owner, its
// storage and its existence.
namespace vellumdesk::organization_admin {

// 10 GiB, the limit of every organisation without one of its own.
inline constexpr std::int64_t kDefaultStorageLimitBytes = 10LL * 1024 * 1024 * 1024;

struct Summary {
  Organization organization;
  std::optional<std::string> owner_email;
  // not_sent, sent or activated; activated once the owner's admin membership is active.
  std::string owner_invite_status;
  std::int64_t storage_usage_bytes = 0;
  std::optional<std::int64_t> storage_limit_override_bytes;
  bool storage_increase_pending = false;

  std::int64_t storage_limit_bytes() const {
    return storage_limit_override_bytes.value_or(kDefaultStorageLimitBytes);
  }
};

// Every organisation, by name.
std::vector<Summary> list(db::Connection& db);
std::optional<Summary> find(db::Connection& db, const std::string& organization_id);

// False when another organisation holds the slug.
bool rename(db::Connection& db, const std::string& organization_id, const std::string& name,
            const std::string& slug, Millis now);

// Makes the address the organisation's owner: an admin membership (an invitation until they
// sign in; an existing membership of the address becomes an admin one), the invitation not yet
// sent. The previous owner, when another person, loses their membership.
void set_owner(db::Connection& db, const std::string& organization_id, const std::string& email,
               const std::optional<std::string>& name, Millis now);
void mark_owner_invited(db::Connection& db, const std::string& organization_id, Millis now);

// nullopt returns to the default limit. Answers any pending request for more storage.
void set_storage_limit(db::Connection& db, const std::string& organization_id,
                       std::optional<std::int64_t> limit_bytes, Millis now);
// True when the request is new, false when one was already pending.
bool request_storage_increase(db::Connection& db, const std::string& organization_id, Millis now);

// Deletes the organisation with its clients, projects, folders, files, members and branding for
// good. Run inside the caller's transaction; answers the storage keys of the bytes it held
// (versions, logo, unconfirmed uploads), for the caller to remove once the deletion is committed.
std::vector<std::string> remove(db::Connection& db, const std::string& organization_id);

// The user a platform administrator acts as: the owner when their admin membership is active,
// else the longest-standing active admin; nullopt when the organisation has no active admin.
std::optional<std::string> admin_to_act_as(db::Connection& db, const std::string& organization_id);

// Where requests for the platform administrators go.
std::vector<std::string> platform_administrator_emails(db::Connection& db);

}  // namespace vellumdesk::organization_admin
