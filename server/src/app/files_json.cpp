/*
 * Turns folder, file, version and client upload records into the JSON trees that answers carry. A
 * file's location is worked out apart from the file: FolderPlaces looks up a folder's place,
 * location_json turns that place into JSON, and file_json puts the result in the row. A listing
 * can therefore do the lookup once per folder. FolderPlaces holds references to the connection,
 * organization and membership it was given, so those must outlive it.
 */
#include "app/files_json.h"

#include "app/file_types.h"
#include "core/time_format.h"

namespace vellumdesk {
namespace {

// Keeps the key in the answer with an explicit null when the value is absent, instead of leaving
// the key out.
Json optional_json(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

Json folder_json(const folders::Folder& folder) {
  return {{"id", folder.id},
          {"name", folder.name},
          {"isHome", folder.is_home},
          {"clientId", optional_json(folder.client_id)},
          {"projectId", optional_json(folder.project_id)},
          {"parentFolderId", optional_json(folder.parent_id)}};
}

Json location_json(const FolderInTree& place) {
  const auto* client = place.client_root();
  const auto* project = place.project_root();
  // Both roots are needed: a folder inside a client but outside any project also gets null. Past
  // this check the ids are dereferenced directly, which relies on each root folder carrying its
  // own id.
  if (!client || !project) return nullptr;
  return {{"clientId", *client->client_id},
          {"clientFolderId", client->id},
          {"projectId", *project->project_id},
          {"projectFolderId", project->id},
          {"projectName", project->name}};
}

// The caller passes `location` ready made, usually shared by several files. An absent creator
// becomes "", while the other absent values become null.
Json file_json(const files::File& file, const Json& location) {
  return {{"id", file.id},
          {"name", file.name},
          {"mimeType", file.mime_type},
          {"sizeBytes", file.size_bytes},
          {"lastModifiedAt", iso_timestamp(file.updated_at)},
          {"currentVersionId", optional_json(file.current_version_id)},
          {"shareStatus", optional_json(file.share_status)},
          {"reviewDecision", optional_json(file.review_decision)},
          {"uploadedByRole", file.uploaded_by_role},
          {"createdBy", file.created_by.value_or("")},
          {"ownerName", file.owner_name},
          {"folderId", file.folder_id},
          {"location", location}};
}

Json version_json(const files::Version& version) {
  return {{"id", version.id},
          {"fileId", version.file_id},
          {"versionNumber", version.version_number},
          {"name", version.name},
          {"mimeType", version.mime_type},
          {"sizeBytes", version.size_bytes},
          {"archivedAt",
           version.archived_at ? Json(iso_timestamp(*version.archived_at)) : Json(nullptr)},
          {"shareStatus", optional_json(version.share_status)},
          {"reviewDecision", optional_json(version.review_decision)},
          {"uploadedBy", version.uploaded_by.value_or("")},
          {"uploaderRole", version.uploader_role},
          {"createdAt", iso_timestamp(version.created_at)}};
}

// Lists the path to the upload as an array of folders. With ancestry Home (no client id), Acme
// (client id), Drafts (no client id), the result holds Acme and Drafts.
Json client_upload_json(const files::File& file, const FolderInTree& place) {
  Json location = Json::array();
  bool inside_client = false;
  for (const auto& folder : place.ancestry) {
    // Once set, the flag stays set, so folders below the client's root are kept even when they
    // carry no client id themselves.
    inside_client = inside_client || folder.client_id.has_value();
    if (!inside_client) continue;
    location.push_back({{"name", folder.name},
                        {"clientId", optional_json(folder.client_id)},
                        {"projectId", optional_json(folder.project_id)}});
  }
  const auto kind = file_category(file.name, file.mime_type);
  return {{"id", file.id},
          {"name", file.name},
          {"kind", optional_json(kind)},
          {"createdBy", file.created_by.value_or("")},
          {"uploadedByName", file.owner_name.empty() ? Json(nullptr) : Json(file.owner_name)},
          {"currentVersionId", optional_json(file.current_version_id)},
          {"sizeBytes", file.current_version_id ? Json(file.size_bytes) : Json(nullptr)},
          {"uploadedAt", iso_timestamp(file.created_at)},
          {"location", location}};
}

// Caches refusals too: a folder the caller may not see is stored as an empty optional, so asking
// again costs no second lookup. An answer holds for the lifetime of this object.
const FolderInTree* FolderPlaces::find(const std::string& folder_id) {
  auto found = places_.find(folder_id);
  if (found == places_.end()) {
    found = places_.emplace(folder_id, visible_folder(db_, organization_, membership_, folder_id))
                .first;
  }
  // The pointer leads into a map node, which later insertions do not move, so it stays valid as
  // long as this object does.
  return found->second ? &*found->second : nullptr;
}

}  // namespace vellumdesk
