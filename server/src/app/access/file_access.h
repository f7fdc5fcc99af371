#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/access/portal_access.h"
#include "db/database.h"
#include "store/files.h"
#include "store/folders.h"
#include "store/records.h"

namespace vellumdesk {

// The one guard of folders, files and versions. Staff see the whole organisation; a client
// user sees only folders inside their own client's projects, and there only versions shared
// with them and their own side's uploads. Whatever the caller may not see answers exactly
// like what does not exist.

inline files::Viewer viewer_of(const Membership& membership) {
  return is_staff(membership) ? files::Viewer::agency : files::Viewer::client;
}
inline bool may_upload(const Membership& membership) {
  return is_admin(membership) || membership.permissions.upload;
}
inline bool may_download(const Membership& membership) {
  return is_admin(membership) || membership.permissions.download;
}
inline std::string uploader_role_of(const Membership& membership) {
  return is_staff(membership) ? "admin" : "client";
}

// A folder with the folders above it, the topmost first and the folder itself last.
struct FolderInTree {
  folders::Folder folder;
  std::vector<folders::Folder> ancestry;

  const folders::Folder* client_root() const;
  const folders::Folder* project_root() const;
  bool is_inside(const std::string& folder_id) const;
};

std::optional<FolderInTree> visible_folder(db::Connection& db, const Organization& organization,
                                           const Membership& membership,
                                           const std::string& folder_id);

struct FileInTree {
  files::File file;
  FolderInTree place;
};
std::optional<FileInTree> visible_file(db::Connection& db, const Organization& organization,
                                       const Membership& membership, const std::string& file_id);

struct VersionInTree {
  files::Version version;
  FileInTree owner;
};
std::optional<VersionInTree> visible_version(db::Connection& db, const Organization& organization,
                                             const Membership& membership,
                                             const std::string& version_id);

// Rename, move and archive: staff, or the user who uploaded the file.
bool may_change_file(const Membership& membership, const files::File& file);

}  // namespace vellumdesk
