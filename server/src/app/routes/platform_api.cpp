/*
 * Serves the administration of all organisations: listing, creating, renaming and deleting them,
 * setting owner and storage limit, and opening a session as one of their admins. Handlers for a
 * single organisation receive its Summary as an argument, a snapshot taken before the handler
 * runs, so one that changes the organisation and needs the new state must read it again. Steps
 * that belong together share a transaction, while effects outside the database, such as removing
 * blobs or issuing a token, wait until after the commit.
 */
#include "app/routes/platform_api.h"

#include <limits>

#include "app/access/platform_request.h"
#include "app/access/session_auth.h"
#include "app/json/portal_json.h"
#include "app/json/responses.h"
#include "app/mail/invitation_link.h"
#include "app/routes/route.h"
#include "app/rules/email_address.h"
#include "app/rules/names.h"
#include "app/rules/organization_form.h"
#include "core/crypto.h"
#include "store/impersonations.h"
#include "store/organization_admin.h"
#include "store/organizations.h"
#include "store/sessions.h"

namespace vellumdesk {
namespace {

// An impersonation session ends on its own after an hour and is never extended.
constexpr Millis kImpersonationLifetime = 60 * kMinute;

Json optional_json(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// storageLimitBytes is the limit in force, while storageLimitOverrideBytes is null unless one was
// set for this organisation, so a reader can tell a default from a chosen limit.
Json admin_organization_json(const organization_admin::Summary& summary) {
  return {{"id", summary.organization.id},
          {"name", summary.organization.name},
          {"slug", summary.organization.slug},
          {"ownerEmail", optional_json(summary.owner_email)},
          {"ownerInviteStatus", summary.owner_invite_status},
          {"storageUsageBytes", summary.storage_usage_bytes},
          {"storageLimitBytes", summary.storage_limit_bytes()},
          {"storageLimitOverrideBytes", summary.storage_limit_override_bytes
                                            ? Json(*summary.storage_limit_override_bytes)
                                            : Json(nullptr)}};
}

http::Response success() { return json_response({{"success", true}}); }

// The summary must have an owner email, since it is dereferenced untested: invite_admin checks for
// one, and change_owner has just set it. Both callers hold a transaction around the mail and the
// mark.
void send_owner_invitation(AppContext& ctx, db::Connection& db,
                           const organization_admin::Summary& organization) {
  const Millis now = ctx.clock();
  const std::string& name = organization.organization.name;
  ctx.mailer.send(
      db, *organization.owner_email, "You're invited to run " + name + " on Vellumdesk",
      "You have been made the owner of " + name + " on Vellumdesk. Sign in to accept: " +
          invitation_link(ctx.hosts, organization.organization.slug, *organization.owner_email),
      now);
  organization_admin::mark_owner_invited(db, organization.organization.id, now);
}

// A whole positive number of bytes, or null for the default limit.
std::optional<std::optional<std::int64_t>> read_storage_limit(const Json& body) {
  // The two optionals carry three results. An empty outer one means bad input, including a missing
  // field; an empty inner one means null was sent, to return to the default; otherwise the inner
  // one holds the bytes.
  const Json& fields = require_object(body);
  const auto found = fields.find("storageLimitBytes");
  if (found == fields.end()) return std::nullopt;
  if (found->is_null()) return std::optional<std::int64_t>();
  // The JSON library stores a non-negative whole number as unsigned. A negative one is neither
  // unsigned nor a float, so it falls through to the refusal at the end.
  if (found->is_number_unsigned()) {
    const auto bytes = found->get<std::uint64_t>();
    if (bytes == 0 ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return std::optional<std::int64_t>(static_cast<std::int64_t>(bytes));
  }
  // Numbers written with a point or an exponent arrive here. The range is tested first because
  // converting a double that does not fit into 64 bits is undefined; the round trip then finds
  // fractions: 1.5 becomes 1, which differs, and is refused.
  if (found->is_number_float()) {
    const double bytes = found->get<double>();
    // 25 GB may arrive written as 26843545600.0; fractions of a byte are refused.
    if (bytes >= 1 && bytes < 9.2e18 &&
        bytes == static_cast<double>(static_cast<std::int64_t>(bytes))) {
      return std::optional<std::int64_t>(static_cast<std::int64_t>(bytes));
    }
  }
  return std::nullopt;
}

http::Response list_organizations(PlatformCall& call, AppContext&) {
  Json out = Json::array();
  for (const auto& summary : organization_admin::list(call.db)) {
    out.push_back(admin_organization_json(summary));
  }
  return json_response(out);
}

http::Response create_organization(PlatformCall& call, AppContext& ctx) {
  // There is no organisation yet, hence the nullopt where a rename passes the present one.
  auto fields = read_name_and_slug(call.db, call.body, std::nullopt);
  if (auto* error = std::get_if<http::Response>(&fields)) return *error;
  const auto& [name, slug] = std::get<NameAndSlug>(fields);
  const std::string email = normalize_email(require_string(call.body, "founderEmail"));
  if (!is_valid_email(email)) return portal_error("invalid_email");
  const Millis now = ctx.clock();
  db::Transaction transaction(call.db);
  std::optional<Organization> created;
  try {
    created = organizations::create(call.db, name, slug, now);
  } catch (const db::DatabaseError& error) {
    // Whether the slug is free is finally decided by the database's constraint on insert, which
    // also covers a slug taken since the form was read. Other database errors are passed on.
    if (!db::is_constraint_violation(error)) throw;
    return portal_error("slug_taken");
  }
  // Sets the owner without a name and sends no mail; the invitation goes out through invite-admin.
  organization_admin::set_owner(call.db, created->id, email, std::nullopt, now);
  // Read back before the commit, on the same connection, so the answer includes the owner just
  // set.
  const auto summary = organization_admin::find(call.db, created->id);
  transaction.commit();
  return json_response(admin_organization_json(*summary), 201);
}

http::Response get_organization(PlatformCall&, const organization_admin::Summary& organization,
                                AppContext&) {
  return json_response(admin_organization_json(organization));
}

http::Response rename_organization(PlatformCall& call,
                                   const organization_admin::Summary& organization,
                                   AppContext& ctx) {
  auto fields = read_name_and_slug(call.db, call.body, organization.organization);
  if (auto* error = std::get_if<http::Response>(&fields)) return *error;
  const auto& [name, slug] = std::get<NameAndSlug>(fields);
  if (!organization_admin::rename(call.db, organization.organization.id, name, slug, ctx.clock())) {
    return portal_error("slug_taken");
  }
  return success();
}

http::Response delete_organization(PlatformCall& call,
                                   const organization_admin::Summary& organization,
                                   AppContext& ctx) {
  db::Transaction transaction(call.db);
  // The keys have to be collected by the removal itself, since no rows are left to find them by
  // afterwards.
  const auto keys = organization_admin::remove(call.db, organization.organization.id);
  transaction.commit();
  // The bytes go only after the rows: a failed deletion leaves nothing dangling.
  for (const auto& key : keys) {
    // The list does not say in which state a key's bytes are, so both the stored and the incoming
    // form are cleared for each.
    ctx.storage.blobs.remove(key);
    ctx.storage.blobs.discard_incoming(key);
  }
  return success();
}

http::Response change_owner(PlatformCall& call, const organization_admin::Summary& organization,
                            AppContext& ctx) {
  const std::string email = normalize_email(require_string(call.body, "email"));
  if (!is_valid_email(email)) return portal_error("invalid_email");
  std::optional<std::string> name;
  // A missing or blank name counts as not given and passes on as empty; only a name with visible
  // text can be refused as invalid.
  if (const auto given = optional_string(call.body, "name"); given && !trim(*given).empty()) {
    name = checked_name(*given);
    if (!name) return portal_error("invalid_name");
  }
  db::Transaction transaction(call.db);
  organization_admin::set_owner(call.db, organization.organization.id, email, name, ctx.clock());
  // The summary is read again because the one passed in predates set_owner and would send the
  // invitation to the former owner, or to none.
  send_owner_invitation(ctx, call.db,
                        *organization_admin::find(call.db, organization.organization.id));
  transaction.commit();
  return success();
}

http::Response invite_admin(PlatformCall& call, const organization_admin::Summary& organization,
                            AppContext& ctx) {
  // Without an owner there is no address to write to, and send_owner_invitation would dereference
  // an empty value.
  if (!organization.owner_email) return portal_error("admin_not_found");
  db::Transaction transaction(call.db);
  send_owner_invitation(ctx, call.db, organization);
  transaction.commit();
  return success();
}

http::Response set_storage_limit(PlatformCall& call,
                                 const organization_admin::Summary& organization, AppContext& ctx) {
  const auto limit = read_storage_limit(call.body);
  if (!limit) return portal_error({"invalid_input", 400});
  // Only the outer optional is unwrapped; an empty inner one goes on to the store as the return to
  // the default limit.
  organization_admin::set_storage_limit(call.db, organization.organization.id, *limit, ctx.clock());
  return success();
}

// Opens a session as an admin of the organisation. The session belongs to that admin but notes the
// administrator behind it and the session they came from, while the address and user agent are
// those of the present request.
http::Response impersonate(PlatformCall& call, const organization_admin::Summary& organization,
                           AppContext& ctx) {
  const auto admin_id = organization_admin::admin_to_act_as(call.db, organization.organization.id);
  if (!admin_id) return portal_error("no_admin");
  const Millis now = ctx.clock();
  sessions::NewSession fields;
  fields.user_id = *admin_id;
  fields.expires_at = now + kImpersonationLifetime;
  fields.ip_address = call.request.remote_address;
  fields.user_agent = call.request.header("User-Agent");
  fields.impersonated_by = call.current.user.id;
  fields.impersonator_session_id = call.current.session.id;
  fields.active_organization_id = organization.organization.id;
  // The session and the record of the impersonation are committed together, so neither is stored
  // without the other.
  db::Transaction transaction(call.db);
  const auto issued = sessions::create(call.db, fields, now);
  impersonations::record_start(
      call.db,
      {random_id(), issued.session.id, call.current.user.id, call.current.user.email,
       organization.organization.id, organization.organization.slug, *admin_id, now, std::nullopt});
  transaction.commit();
  auto response = json_response({{"slug", organization.organization.slug}});
  // Comes after the commit, so a token is handed out only for a session that is already stored. It
  // takes the response built just above, and the token expires with the session.
  issue_token(ctx, response, issued.token, issued.session.expires_at);
  return response;
}

// The guard and the handler's signature go together: routes with an organizationId use
// Guard::platform_organization and take a Summary, while the two without one use Guard::platform
// and do not.
constexpr Route kRoutes[] = {
    {"GET", "/api/organizations", Guard::platform, list_organizations},
    {"POST", "/api/organizations", Guard::platform, create_organization},
    {"GET", "/api/organizations/{organizationId}", Guard::platform_organization, get_organization},
    {"PATCH", "/api/organizations/{organizationId}", Guard::platform_organization,
     rename_organization},
    {"DELETE", "/api/organizations/{organizationId}", Guard::platform_organization,
     delete_organization},
    {"PUT", "/api/organizations/{organizationId}/owner", Guard::platform_organization,
     change_owner},
    {"POST", "/api/organizations/{organizationId}/invite-admin", Guard::platform_organization,
     invite_admin},
    {"PUT", "/api/organizations/{organizationId}/storage-limit", Guard::platform_organization,
     set_storage_limit},
    {"POST", "/api/organizations/{organizationId}/impersonate", Guard::platform_organization,
     impersonate},
};

}  // namespace

void add_platform_routes(http::Router& router, AppContext& ctx) {
  add_routes(router, ctx, kRoutes);
}

}  // namespace vellumdesk
