#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::members {

// Everyone of the organisation, pending invitations included, oldest first. The name is the
// user's own once they have one, else the name the invitation gave.
std::vector<Membership> list(db::Connection& db, const std::string& organization_id);
std::vector<Membership> list_for_client(db::Connection& db, const std::string& organization_id,
                                        const std::string& client_id);
std::optional<Membership> find(db::Connection& db, const std::string& organization_id,
                               const std::string& member_id);
std::optional<Membership> find_by_email(db::Connection& db, const std::string& organization_id,
                                        const std::string& email);
// The user's active membership of the organisation, if any: what every portal request acts as.
std::optional<Membership> find_active(db::Connection& db, const std::string& organization_id,
                                      const std::string& user_id);

struct NewInvitation {
  std::string organization_id;
  std::string email;
  std::string name;
  std::string role;  // member or client
  std::optional<std::string> client_id;
  MemberPermissions permissions;
  std::string invited_by;
};
Membership invite(db::Connection& db, const NewInvitation& invitation, Millis now);
void mark_invitation_sent(db::Connection& db, const std::string& member_id, Millis now);

void update_permissions(db::Connection& db, const std::string& member_id,
                        const MemberPermissions& permissions, Millis now);
void remove(db::Connection& db, const std::string& member_id);

// Every pending invitation to the address becomes the user's active membership.
void accept_invitations(db::Connection& db, const std::string& user_id, const std::string& email,
                        Millis now);

}  // namespace vellumdesk::members
