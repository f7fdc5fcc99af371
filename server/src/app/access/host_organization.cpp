/*
 * Maps a request's host name to an organisation, first by the portal's own naming scheme and then
 * through the custom domains.
 */
#include "app/access/host_organization.h"

#include "store/custom_domains.h"
#include "store/organizations.h"

namespace vellumdesk {

std::optional<Organization> organization_of_host(const AppContext& ctx, db::Connection& db,
                                                 const std::string& host_name) {
  const auto host = ctx.hosts.resolve(host_name);
  switch (host.kind) {
    case PortalHosts::Kind::organization:
      return organizations::find_by_slug(db, host.slug);
    // The app host belongs to no organisation, so it ends here without a custom domain lookup.
    case PortalHosts::Kind::app:
      return std::nullopt;
    case PortalHosts::Kind::other:
      break;
  }
  const auto organization_id = custom_domains::organization_serving(db, host_name);
  if (!organization_id) return std::nullopt;
  return organizations::find_by_id(db, *organization_id);
}

}  // namespace vellumdesk
