#pragma once

#include <map>
#include <string>

#include "app/file_access.h"
#include "app/json_body.h"
#include "store/files.h"
#include "store/folders.h"

namespace vellumdesk {

Json folder_json(const folders::Folder& folder);
// Where a folder lies: its client's and project's root folders, or null outside a project.
Json location_json(const FolderInTree& place);
Json file_json(const files::File& file, const Json& location);
Json version_json(const files::Version& version);
// A client upload; its location lists the folders from the client's root folder down.
Json client_upload_json(const files::File& file, const FolderInTree& place);

// Reads each folder's place once while a list of files is written.
class FolderPlaces {
 public:
  FolderPlaces(db::Connection& db, const Organization& organization, const Membership& membership)
      : db_(db), organization_(organization), membership_(membership) {}
  // Nullptr when the caller may not see the folder.
  const FolderInTree* find(const std::string& folder_id);

 private:
  db::Connection& db_;
  const Organization& organization_;
  const Membership& membership_;
  std::map<std::string, std::optional<FolderInTree>> places_;
};

}  // namespace vellumdesk
