#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::projects {

struct Project {
  std::string id;
  std::string organization_id;
  std::string client_id;
  std::string client_name;
  std::string folder_id;
  std::string name;
  std::optional<Millis> archived_at;
  Millis last_activity_at = 0;
  std::int64_t file_count = 0;  // files in the project's folder tree that are not archived
};

// A client's projects, archived ones included, newest activity first.
std::vector<Project> list_for_client(db::Connection& db, const std::string& organization_id,
                                     const std::string& client_id);
// Projects that are not archived across the organisation (or one client), newest activity first.
std::vector<Project> list_active(db::Connection& db, const std::string& organization_id,
                                 const std::optional<std::string>& only_client_id = std::nullopt);
std::optional<Project> find(db::Connection& db, const std::string& organization_id,
                            const std::string& project_id);

// Creates the project with its top folder inside the client's folder.
Project create(db::Connection& db, const std::string& organization_id, const std::string& client_id,
               const std::string& name, const std::string& created_by, Millis now);
// Renames the project and its top folder.
void rename(db::Connection& db, const std::string& project_id, const std::string& name, Millis now);
// Sets or clears archived_at.
void set_archived(db::Connection& db, const std::string& project_id,
                  std::optional<Millis> archived_at, Millis now);
// Deletes the project with its folders and files; their storage is freed.
void remove(db::Connection& db, const Project& project);

void star(db::Connection& db, const std::string& user_id, const std::string& project_id,
          Millis now);
void unstar(db::Connection& db, const std::string& user_id, const std::string& project_id);

}  // namespace vellumdesk::projects
