#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::clients {

// A client as one user sees it.
struct ClientView {
  Client client;
  std::string folder_id;
  bool starred = false;
};

struct TeamMember {
  std::string id;
  std::string name;  // may be empty
  std::string email;
};

// The organisation's clients by name, or only `only_client_id` when given.
std::vector<ClientView> list(db::Connection& db, const std::string& organization_id,
                             const std::string& user_id,
                             const std::optional<std::string>& only_client_id = std::nullopt);
std::optional<ClientView> find(db::Connection& db, const std::string& organization_id,
                               const std::string& client_id, const std::string& user_id);
// The client's users and pending invitations, oldest first.
std::vector<TeamMember> team_members(db::Connection& db, const std::string& client_id);

// Renames the client and its top folder.
void rename(db::Connection& db, const std::string& client_id, const std::string& name, Millis now);
// Deletes the client with its projects, folders and files; their storage is freed.
void remove(db::Connection& db, const std::string& organization_id, const std::string& client_id);

void star(db::Connection& db, const std::string& user_id, const std::string& client_id, Millis now);
void unstar(db::Connection& db, const std::string& user_id, const std::string& client_id);

}  // namespace vellumdesk::clients
