#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/access/file_access.h"
#include "app/json/json_body.h"
#include "store/files.h"
#include "store/folders.h"

namespace vellumdesk {

class JsonWriter;

void write_folder(JsonWriter& out, const folders::Folder& folder);
// Where a folder lies, as JSON text: its client's and project's root folders, or null outside
// a project. Files of one folder share it, so it is written once and put in each row.
std::string location_text(const FolderInTree& place);
void write_file(JsonWriter& out, const files::File& file, std::string_view location);
// A folder's contents: {"files": [...], "folders": [...]}, the files all lying at `location`.
std::string folder_listing_text(const std::vector<folders::Folder>& folders,
                                const std::vector<files::File>& files, std::string_view location);

Json folder_json(const folders::Folder& folder);
Json file_json(const files::File& file, const FolderInTree& place);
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
  // The folder's location_text; nullptr when the caller may not see the folder.
  const std::string* location_of(const std::string& folder_id);

 private:
  db::Connection& db_;
  const Organization& organization_;
  const Membership& membership_;
  std::map<std::string, std::optional<FolderInTree>> places_;
  std::map<std::string, std::string> locations_;
};

}  // namespace vellumdesk
