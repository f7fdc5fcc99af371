/*
 * Decides which folders, files and versions a caller may see, and who may change a file. The
 * checks build on each other: a version needs a visible file, and a file needs a visible folder.
 * Each failure gives the same nullopt, so callers can't tell a hidden item from a missing one.
 */
#include "app/access/file_access.h"

namespace vellumdesk {

const folders::Folder* FolderInTree::client_root() const {
  for (const auto& folder : ancestry) {
    // Ancestry runs from the top down, so the highest folder carrying a client wins. For Clients >
    // Acme (client) > Site (project) > Drafts, this returns Acme and project_root() returns Site,
    // even when asked from Drafts.
    if (folder.client_id) return &folder;
  }
  return nullptr;
}

const folders::Folder* FolderInTree::project_root() const {
  for (const auto& folder : ancestry) {
    if (folder.project_id) return &folder;
  }
  return nullptr;
}

bool FolderInTree::is_inside(const std::string& folder_id) const {
  for (const auto& folder : ancestry) {
    // The folder itself is the last ancestry entry, so it counts as inside itself.
    if (folder.id == folder_id) return true;
  }
  return false;
}

std::optional<FolderInTree> visible_folder(db::Connection& db, const Organization& organization,
                                           const Membership& membership,
                                           const std::string& folder_id) {
  FolderInTree place;
  place.ancestry = folders::ancestry(db, organization.id, folder_id);
  if (place.ancestry.empty() || place.ancestry.back().id != folder_id) return std::nullopt;
  for (const auto& folder : place.ancestry) {
    // One archived folder anywhere above hides everything below it, from staff too.
    if (folder.archived_at) return std::nullopt;
  }
  if (!is_staff(membership)) {
    const auto* client = place.client_root();
    // client_id is set on the folder found, so a membership without a client can't match it.
    // Requiring a project root also hides the client's own top folder from client users.
    if (!client || client->client_id != membership.client_id || !place.project_root()) {
      return std::nullopt;
    }
  }
  place.folder = place.ancestry.back();
  return place;
}

std::optional<FileInTree> visible_file(db::Connection& db, const Organization& organization,
                                       const Membership& membership, const std::string& file_id) {
  auto file = files::find(db, organization.id, file_id, viewer_of(membership));
  if (!file) return std::nullopt;
  auto place = visible_folder(db, organization, membership, file->folder_id);
  if (!place) return std::nullopt;
  return FileInTree{std::move(*file), std::move(*place)};
}

std::optional<VersionInTree> visible_version(db::Connection& db, const Organization& organization,
                                             const Membership& membership,
                                             const std::string& version_id) {
  auto version = files::find_version(db, organization.id, version_id);
  if (!version) return std::nullopt;
  // This check comes in addition to the file's own, since a visible file can hold versions the
  // client may not see.
  if (!is_staff(membership) && !files::visible_to_client(*version)) return std::nullopt;
  auto owner = visible_file(db, organization, membership, version->file_id);
  if (!owner) return std::nullopt;
  return VersionInTree{std::move(*version), std::move(*owner)};
}

bool may_change_file(const Membership& membership, const files::File& file) {
  // user_id is tested first so that an unset one can't match a file without a recorded creator.
  return is_staff(membership) || (membership.user_id && file.created_by == membership.user_id);
}

}  // namespace vellumdesk
