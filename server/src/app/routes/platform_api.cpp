#include "app/routes/platform_api.h"

#include <functional>
#include <limits>

#include "app/access/session_auth.h"
#include "app/json/portal_json.h"
#include "app/json/responses.h"
#include "app/mail/invitation_link.h"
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

const std::string kOrganization = "/api/organizations/{organizationId}";

struct PlatformCall {
  const http::Request& request;
  const Json& body;
  db::Connection& db;
  CurrentSession& current;
};

using PlatformHandler = std::function<http::Response(PlatformCall&)>;
using OrganizationHandler =
    std::function<http::Response(PlatformCall&, const organization_admin::Summary&)>;

// A parsable body (invalid_input), a session (unauthorized), a platform administrator acting
// as themselves (forbidden); wrongly typed fields become invalid_input.
http::Handler platform_endpoint(AppContext& ctx, PlatformHandler handler) {
  return [&ctx, handler = std::move(handler)](http::Request& request) {
    Json body;
    if (!read_request_json(request, body)) return portal_error({"invalid_input", 400});
    auto db = ctx.database.acquire();
    auto current = current_session(ctx, *db, request);
    if (!current) return portal_error("unauthorized");
    if (current->user.role != "superadmin" || current->session.impersonated_by) {
      return portal_error("forbidden");
    }
    PlatformCall call{request, body, *db, *current};
    try {
      return handler(call);
    } catch (const ValidationError&) {
      return portal_error({"invalid_input", 400});
    }
  };
}

// Like platform_endpoint, for a handler of the path's organisation.
http::Handler organization_endpoint(AppContext& ctx, OrganizationHandler handler) {
  return platform_endpoint(ctx, [handler = std::move(handler)](PlatformCall& call) {
    const auto organization =
        organization_admin::find(call.db, call.request.path_params.at("organizationId"));
    if (!organization) return portal_error("organization_not_found");
    return handler(call, *organization);
  });
}

Json optional_json(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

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
  const Json& fields = require_object(body);
  const auto found = fields.find("storageLimitBytes");
  if (found == fields.end()) return std::nullopt;
  if (found->is_null()) return std::optional<std::int64_t>();
  if (found->is_number_unsigned()) {
    const auto bytes = found->get<std::uint64_t>();
    if (bytes == 0 ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return std::optional<std::int64_t>(static_cast<std::int64_t>(bytes));
  }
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

}  // namespace

void add_platform_routes(http::Router& router, AppContext& ctx) {
  router.add("GET", "/api/organizations", platform_endpoint(ctx, [](PlatformCall& call) {
               Json out = Json::array();
               for (const auto& summary : organization_admin::list(call.db)) {
                 out.push_back(admin_organization_json(summary));
               }
               return json_response(out);
             }));

  router.add("POST", "/api/organizations", platform_endpoint(ctx, [&ctx](PlatformCall& call) {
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
                 if (!db::is_constraint_violation(error)) throw;
                 return portal_error("slug_taken");
               }
               organization_admin::set_owner(call.db, created->id, email, std::nullopt, now);
               const auto summary = organization_admin::find(call.db, created->id);
               transaction.commit();
               return json_response(admin_organization_json(*summary), 201);
             }));

  router.add("GET", kOrganization,
             organization_endpoint(ctx, [](PlatformCall&, const auto& organization) {
               return json_response(admin_organization_json(organization));
             }));

  router.add("PATCH", kOrganization,
             organization_endpoint(ctx, [&ctx](PlatformCall& call, const auto& organization) {
               auto fields = read_name_and_slug(call.db, call.body, organization.organization);
               if (auto* error = std::get_if<http::Response>(&fields)) return *error;
               const auto& [name, slug] = std::get<NameAndSlug>(fields);
               if (!organization_admin::rename(call.db, organization.organization.id, name, slug,
                                               ctx.clock())) {
                 return portal_error("slug_taken");
               }
               return success();
             }));

  router.add("DELETE", kOrganization,
             organization_endpoint(ctx, [&ctx](PlatformCall& call, const auto& organization) {
               db::Transaction transaction(call.db);
               const auto keys = organization_admin::remove(call.db, organization.organization.id);
               transaction.commit();
               // The bytes go only after the rows: a failed deletion leaves nothing dangling.
               for (const auto& key : keys) {
                 ctx.storage.blobs.remove(key);
                 ctx.storage.blobs.discard_incoming(key);
               }
               return success();
             }));

  router.add("PUT", kOrganization + "/owner",
             organization_endpoint(ctx, [&ctx](PlatformCall& call, const auto& organization) {
               const std::string email = normalize_email(require_string(call.body, "email"));
               if (!is_valid_email(email)) return portal_error("invalid_email");
               std::optional<std::string> name;
               if (const auto given = optional_string(call.body, "name");
                   given && !trim(*given).empty()) {
                 name = checked_name(*given);
                 if (!name) return portal_error("invalid_name");
               }
               db::Transaction transaction(call.db);
               organization_admin::set_owner(call.db, organization.organization.id, email, name,
                                             ctx.clock());
               send_owner_invitation(
                   ctx, call.db, *organization_admin::find(call.db, organization.organization.id));
               transaction.commit();
               return success();
             }));

  router.add("POST", kOrganization + "/invite-admin",
             organization_endpoint(ctx, [&ctx](PlatformCall& call, const auto& organization) {
               if (!organization.owner_email) return portal_error("admin_not_found");
               db::Transaction transaction(call.db);
               send_owner_invitation(ctx, call.db, organization);
               transaction.commit();
               return success();
             }));

  router.add("PUT", kOrganization + "/storage-limit",
             organization_endpoint(ctx, [&ctx](PlatformCall& call, const auto& organization) {
               const auto limit = read_storage_limit(call.body);
               if (!limit) return portal_error({"invalid_input", 400});
               organization_admin::set_storage_limit(call.db, organization.organization.id, *limit,
                                                     ctx.clock());
               return success();
             }));

  router.add("POST", kOrganization + "/impersonate",
             organization_endpoint(ctx, [&ctx](PlatformCall& call, const auto& organization) {
               const auto admin_id =
                   organization_admin::admin_to_act_as(call.db, organization.organization.id);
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
               db::Transaction transaction(call.db);
               const auto issued = sessions::create(call.db, fields, now);
               impersonations::record_start(
                   call.db, {random_id(), issued.session.id, call.current.user.id,
                             call.current.user.email, organization.organization.id,
                             organization.organization.slug, *admin_id, now, std::nullopt});
               transaction.commit();
               auto response = json_response({{"slug", organization.organization.slug}});
               issue_token(ctx, response, issued.token, issued.session.expires_at);
               return response;
             }));
}

}  // namespace vellumdesk
