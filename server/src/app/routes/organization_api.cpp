/*
 * Lets an admin read and rename their own organisation and ask for more storage. The organisation
 * comes from the call, never from the path, so these handlers cannot be pointed at another one. A
 * storage request is recorded first, and only a newly recorded one mails the platform
 * administrators.
 */
#include "app/routes/organization_api.h"

#include <cstdio>

#include "app/access/portal_request.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/organization_form.h"
#include "store/organization_admin.h"

namespace vellumdesk {
namespace {

// Counts 1024-based gigabytes to one decimal: 1610612736 bytes gives "1.5 GB". Even the largest
// 64-bit value, "8589934592.0 GB", takes 15 characters and fits the buffer.
std::string gigabytes(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1024.0 * 1024 * 1024));
  return text;
}

http::Response read_organization(PortalCall& call, AppContext&) {
  const auto summary = organization_admin::find(call.db, call.organization.id);
  if (!summary) return portal_error("organization_not_found");
  return json_response({{"id", summary->organization.id},
                        {"name", summary->organization.name},
                        {"slug", summary->organization.slug},
                        {"storageUsageBytes", summary->storage_usage_bytes},
                        {"storageLimitBytes", summary->storage_limit_bytes()},
                        {"hasPendingStorageIncreaseRequest", summary->storage_increase_pending}});
}

http::Response rename_organization(PortalCall& call, AppContext& ctx) {
  // The result holds either a finished error response or the two fields, so the error must be
  // ruled out before std::get.
  auto fields = read_name_and_slug(call.db, call.body, call.organization);
  if (auto* error = std::get_if<http::Response>(&fields)) return *error;
  const auto& [name, slug] = std::get<NameAndSlug>(fields);
  if (!organization_admin::rename(call.db, call.organization.id, name, slug, ctx.clock())) {
    return portal_error("slug_taken");
  }
  return json_response({{"success", true}});
}

http::Response request_storage_increase(PortalCall& call, AppContext& ctx) {
  const Millis now = ctx.clock();
  // The recorded request and its mails share one transaction. If a mail step throws, the request
  // is not committed, and asking again can still send.
  db::Transaction transaction(call.db);
  // Asking again while a request waits sends nothing more.
  if (organization_admin::request_storage_increase(call.db, call.organization.id, now)) {
    const auto summary = organization_admin::find(call.db, call.organization.id);
    const std::string who = call.current.user.name.empty()
                                ? call.current.user.email
                                : call.current.user.name + " <" + call.current.user.email + ">";
    // With no administrators to write to, the request is still recorded and answered as a success.
    for (const auto& address : organization_admin::platform_administrator_emails(call.db)) {
      ctx.mailer.send(call.db, address, "More storage requested for " + call.organization.name,
                      who + " asks for more storage for " + call.organization.name + " (" +
                          call.organization.slug + "), which uses " +
                          gigabytes(summary->storage_usage_bytes) + " of its " +
                          gigabytes(summary->storage_limit_bytes()) + ".",
                      now);
    }
  }
  transaction.commit();
  return json_response({{"success", true}});
}

// Guard::portal_admin covers every route, which is why no handler here checks a role.
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/organization", Guard::portal_admin, read_organization},
    {"PATCH", "/api/portal/organization", Guard::portal_admin, rename_organization},
    {"POST", "/api/portal/organization/storage-increase-request", Guard::portal_admin,
     request_storage_increase},
};

}  // namespace

void add_organization_routes(http::Router& router, AppContext& ctx) {
  add_routes(router, ctx, kRoutes);
}

}  // namespace vellumdesk
