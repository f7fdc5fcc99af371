/*
 * Maps stored users, sessions, organisations and memberships onto the JSON objects that responses
 * carry. Each public function builds one flat object from one record, reading nothing else and
 * changing nothing. Optional fields pass through two small helpers, so a missing value appears as
 * an explicit null and the set of keys stays the same for every record. Times leave as ISO text
 * instead of millisecond counts.
 */
#include "app/json/records_json.h"

#include "core/time_format.h"

namespace vellumdesk {
namespace {

// The key stays in the object with a null value when the optional is empty, so a reader never has
// to tell "absent" from "null".
template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json time_or_null(const std::optional<Millis>& at) {
  return at ? Json(iso_timestamp(*at)) : Json(nullptr);
}

}  // namespace

// A user without a stored role is reported as "user" instead of null, unlike the other optional
// fields here.
Json user_json(const User& user) {
  return {{"id", user.id},
          {"name", user.name},
          {"email", user.email},
          {"emailVerified", user.email_verified},
          {"image", or_null(user.image)},
          {"createdAt", iso_timestamp(user.created_at)},
          {"updatedAt", iso_timestamp(user.updated_at)},
          {"role", user.role.value_or("user")},
          {"banned", user.banned},
          {"banReason", or_null(user.ban_reason)},
          {"banExpires", time_or_null(user.ban_expires)},
          {"locale", or_null(user.locale)},
          {"theme", or_null(user.theme)},
          {"viewMode", or_null(user.view_mode)}};
}

Json session_json(const Session& session, const std::string& token) {
  return {{"id", session.id},
          {"token", token},
          {"userId", session.user_id},
          {"expiresAt", iso_timestamp(session.expires_at)},
          {"createdAt", iso_timestamp(session.created_at)},
          {"updatedAt", iso_timestamp(session.updated_at)},
          {"ipAddress", or_null(session.ip_address)},
          {"userAgent", or_null(session.user_agent)},
          {"impersonatedBy", or_null(session.impersonated_by)},
          {"activeOrganizationId", or_null(session.active_organization_id)}};
}

Json organization_json(const Organization& organization) {
  Json metadata = nullptr;
  if (organization.metadata) {
    // The metadata is stored as JSON text and sent as a tree. The final false turns parse
    // exceptions off, so malformed text gives a discarded value instead of failing the whole
    // response.
    metadata = Json::parse(*organization.metadata, nullptr, false);
    // A discarded value has no valid JSON form, so it must become null before it is placed in the
    // object.
    if (metadata.is_discarded()) metadata = nullptr;
  }
  return {{"id", organization.id},
          {"name", organization.name},
          {"slug", organization.slug},
          {"logo", or_null(organization.logo)},
          {"createdAt", iso_timestamp(organization.created_at)},
          {"metadata", metadata}};
}

Json membership_json(const Membership& membership) {
  return {{"role", membership.role},
          {"userId", or_null(membership.user_id)},
          {"clientId", or_null(membership.client_id)},
          {"permissions",
           {{"comment", membership.permissions.comment},
            {"download", membership.permissions.download},
            {"upload", membership.permissions.upload}}}};
}

}  // namespace vellumdesk
