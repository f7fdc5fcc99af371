/*
 * Converts clients, projects and members into the JSON that portal answers carry, and reads member
 * permissions back from a request. permissions_json and read_permissions use the same three keys,
 * so what one writes the other accepts.
 */
#include "app/json/portal_json.h"

#include "core/time_format.h"

namespace vellumdesk {
namespace {

Json permissions_json(const MemberPermissions& permissions) {
  return {{"comment", permissions.comment},
          {"download", permissions.download},
          {"upload", permissions.upload}};
}

// Takes true or false alone: a missing key, null, 1 or "true" throws, so a permission is never
// guessed from a default.
bool require_bool(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_boolean()) {
    throw ValidationError(std::string(key) + " must be a boolean");
  }
  return found->get<bool>();
}

}  // namespace

Json client_json(const clients::ClientView& view) {
  return {{"id", view.client.id},
          {"name", view.client.name},
          {"starred", view.starred},
          {"folderId", view.folder_id}};
}

// An absent archive time becomes null, so clients can tell an active project by it; the last
// activity time is always written.
Json project_json(const projects::Project& project) {
  return {{"id", project.id},
          {"name", project.name},
          {"clientId", project.client_id},
          {"clientName", project.client_name},
          {"folderId", project.folder_id},
          {"archivedAt",
           project.archived_at ? Json(iso_timestamp(*project.archived_at)) : Json(nullptr)},
          {"lastActivityAt", iso_timestamp(project.last_activity_at)},
          {"fileCount", project.file_count}};
}

Json member_json(const Membership& member) {
  return {{"id", member.id},
          {"name", member.name ? Json(*member.name) : Json(nullptr)},
          {"email", member.email},
          {"role", member.role},
          {"clientId", member.client_id ? Json(*member.client_id) : Json(nullptr)},
          {"status", member.status},
          {"permissions", permissions_json(member.permissions)}};
}

// All three keys are required, so a partial update is refused. Braces evaluate left to right, so
// the first bad key in this order is the one reported. The values go into MemberPermissions by
// position, so reordering its fields means reordering these.
MemberPermissions read_permissions(const Json& value) {
  if (!value.is_object()) throw ValidationError("permissions must be an object");
  return {require_bool(value, "comment"), require_bool(value, "download"),
          require_bool(value, "upload")};
}

}  // namespace vellumdesk
