#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::organizations {

// Creates the organisation with its Home folder and an empty branding row.
Organization create(db::Connection& db, const std::string& name, const std::string& slug,
                    Millis now);
std::optional<Organization> find_by_id(db::Connection& db, const std::string& id);
std::optional<Organization> find_by_slug(db::Connection& db, const std::string& slug);
bool slug_exists(db::Connection& db, const std::string& slug);
// Organisations where the user's membership is active, by name.
std::vector<Organization> list_for_user(db::Connection& db, const std::string& user_id);

struct NewMember {
  std::string organization_id;
  std::optional<std::string> user_id;
  std::string email;
  std::optional<std::string> name;
  std::string role;
  std::optional<std::string> client_id;
  std::string status = "active";
  MemberPermissions permissions;
};
Membership add_member(db::Connection& db, const NewMember& member, Millis now);

// Creates the client with its root folder under the organisation's Home folder.
Client create_client(db::Connection& db, const std::string& organization_id,
                     const std::string& name, Millis now);

Branding branding(db::Connection& db, const std::string& organization_id);
// Points the branding at a new logo; answers the storage key of the logo it replaced.
std::optional<std::string> set_logo(db::Connection& db, const std::string& organization_id,
                                    const std::string& storage_key, const std::string& file_name,
                                    const std::string& content_type, Millis now);
// Forgets the logo; answers its storage key, if there was one.
std::optional<std::string> clear_logo(db::Connection& db, const std::string& organization_id,
                                      Millis now);
void set_primary_color(db::Connection& db, const std::string& organization_id,
                       const std::string& color, Millis now);
// Records the user as the organisation's owner, whose invitation is already accepted.
void set_active_owner(db::Connection& db, const std::string& organization_id,
                      const std::string& user_id);

}  // namespace vellumdesk::organizations
