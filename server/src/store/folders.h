#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::folders {

struct Folder {
  std::string id;
  std::string organization_id;
  std::optional<std::string> parent_id;
  std::string name;
  bool is_home = false;
  std::optional<std::string> client_id;   // set on a client's root folder
  std::optional<std::string> project_id;  // set on a project's root folder
  std::optional<Millis> archived_at;

  // The Home folder and the root folders of clients and projects are never renamed, moved
  // or archived.
  bool is_protected() const { return is_home || client_id || project_id; }
};

// The name of the folder that holds a client's or a project's files: the record's own name,
// with "/" and "\" written as "-" so that no folder name reads as a path ("A/B Studio" keeps
// its name; its folder is "A-B Studio").
std::string root_name_of(std::string record_name);

// The folder, archived or not; nullopt when the organisation has no such folder.
std::optional<Folder> find(db::Connection& db, const std::string& organization_id,
                           const std::string& folder_id);
std::optional<Folder> home(db::Connection& db, const std::string& organization_id);
// Subfolders that are not archived, by name.
std::vector<Folder> children(db::Connection& db, const std::string& organization_id,
                             const std::string& parent_id);
// The folder and every folder above it, the topmost first.
std::vector<Folder> ancestry(db::Connection& db, const std::string& organization_id,
                             const std::string& folder_id);
// The root folders of a client's projects, by name.
std::vector<Folder> project_roots_of_client(db::Connection& db, const std::string& organization_id,
                                            const std::string& client_id);

// True when the parent holds a folder of that name that is not archived (other than `except`).
bool name_taken(db::Connection& db, const std::string& parent_id, const std::string& name,
                const std::string& except_id = "");

Folder create(db::Connection& db, const std::string& organization_id, const std::string& parent_id,
              const std::string& name, const std::string& created_by, Millis now);
void rename(db::Connection& db, const std::string& folder_id, const std::string& name, Millis now);
void move(db::Connection& db, const std::string& folder_id, const std::string& parent_id,
          Millis now);
// Archives the folder with its subfolders and their files.
void archive_tree(db::Connection& db, const std::string& folder_id, Millis now);

}  // namespace vellumdesk::folders
