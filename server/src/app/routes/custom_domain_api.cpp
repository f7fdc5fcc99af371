/*
 * Lets an organisation's admins link one host name of their own, prove control of it through DNS
 * and unlink it. Adding stores a pending claim with a random token and the record names to set up;
 * reading returns these for display. Rechecking looks up both DNS records and marks the claim
 * verified only when they match. Handlers find the claim by the caller's organisation, so no id
 * travels in the path.
 */
#include "app/routes/custom_domain_api.h"

#include <algorithm>

#include "app/access/portal_request.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/name_rules.h"
#include "core/crypto.h"
#include "dns/resolver.h"
#include "store/custom_domains.h"

namespace vellumdesk {
namespace {

// The trailing dot joins the label to the host name: docs.example.com gives
// _vellumdesk-verification.docs.example.com.
constexpr const char* kVerificationLabel = "_vellumdesk-verification.";
constexpr const char* kTokenPrefix = "vellumdesk-verification=";

Json domain_json(const custom_domains::CustomDomain& domain) {
  return {{"hostname", domain.hostname},
          {"verificationStatus", domain.verification_status},
          {"recordName", domain.record_name},
          {"verificationRecordName", domain.verification_record_name},
          {"verificationToken", domain.verification_token}};
}

// Both records in place: the TXT record carries the token and the host name is an alias of the
// organisation's portal host.
bool records_check_out(const AppContext& ctx, const custom_domains::CustomDomain& domain,
                       const std::string& slug) {
  const dns::Resolver resolver(ctx.config.dns_server);
  const auto texts = resolver.txt_records(domain.verification_record_name);
  const bool token_found = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
    // Surrounding blanks are ignored, but the rest must equal the stored token, prefix included.
    // Other TXT records under the same name do no harm, since one match is enough.
    return trim(text) == domain.verification_token;
  });
  if (!token_found) return false;
  const auto target = resolver.cname_target(domain.record_name);
  // With the slug "acme" and the cookie domain "portal.example" the alias must point to exactly
  // "acme.portal.example". A missing alias gives false.
  return target && *target == slug + "." + ctx.hosts.cookie_domain();
}

http::Response read_domain(PortalCall& call, AppContext&) {
  const auto domain = custom_domains::find_for_organization(call.db, call.organization.id);
  return json_response(domain ? domain_json(*domain) : Json(nullptr));
}

http::Response add_domain(PortalCall& call, AppContext& ctx) {
  const std::string typed = require_string(call.body, "hostname");
  // An organisation holds one claim at a time, verified or not; to change the name it must remove
  // the old one first.
  if (custom_domains::find_for_organization(call.db, call.organization.id)) {
    return portal_error("organization_already_has_domain");
  }
  const auto hostname = normalize_hostname(typed);
  if (!hostname) return portal_error("invalid_hostname");
  // The portal's own hosts are never someone's custom domain.
  if (is_within_domain(*hostname, ctx.hosts.cookie_domain())) {
    return portal_error("hostname_unavailable");
  }
  custom_domains::CustomDomain domain;
  domain.organization_id = call.organization.id;
  domain.hostname = *hostname;
  domain.verification_status = "pending";
  // The stored token is the whole TXT value, prefix and all, so it can be shown and compared
  // without being put together again.
  domain.verification_token = kTokenPrefix + random_id();
  domain.record_name = *hostname;
  domain.verification_record_name = kVerificationLabel + *hostname;
  // A false result means the store did not take the claim, and it is answered like a reserved
  // name.
  if (!custom_domains::add(call.db, domain, ctx.clock())) {
    return portal_error("hostname_unavailable");
  }
  return json_response({{"success", true}});
}

http::Response recheck_domain(PortalCall& call, AppContext& ctx) {
  const auto domain = custom_domains::find_for_organization(call.db, call.organization.id);
  if (!domain) return portal_error({"not_found", 404});
  // Another organisation verified the name first: this claim can only
  // be unlinked.
  if (custom_domains::held_by_another(call.db, domain->hostname, call.organization.id)) {
    return portal_error("hostname_unavailable");
  }
  if (!records_check_out(ctx, *domain, call.organization.slug)) {
    return portal_error("verification_failed");
  }
  // The store has the last word: time has passed during the DNS lookups since held_by_another was
  // asked, so a refusal here gives the same answer as there.
  if (!custom_domains::mark_verified(call.db, call.organization.id, ctx.clock())) {
    return portal_error("hostname_unavailable");
  }
  return json_response({{"success", true}});
}

http::Response remove_domain(PortalCall& call, AppContext&) {
  // No claim is looked up first, so the answer is success even when nothing was linked.
  custom_domains::remove(call.db, call.organization.id);
  return json_response({{"success", true}});
}

constexpr Route kRoutes[] = {
    {"GET", "/api/portal/custom-domain", Guard::portal_admin, read_domain},
    {"POST", "/api/portal/custom-domain", Guard::portal_admin, add_domain},
    {"POST", "/api/portal/custom-domain/recheck", Guard::portal_admin, recheck_domain},
    {"DELETE", "/api/portal/custom-domain", Guard::portal_admin, remove_domain},
};

}  // namespace

void add_custom_domain_routes(http::Router& router, AppContext& ctx) {
  add_routes(router, ctx, kRoutes);
}

}  // namespace vellumdesk
