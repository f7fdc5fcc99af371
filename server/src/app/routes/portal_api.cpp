/*
 * Gathers the portal's API into one router: two small endpoints of its own, a health answer and
 * the caller's membership, followed by the routes of each feature area. Every area has its own add
 * function taking the same router and context, so a new area is reachable only once it is called
 * here too.
 */
#include "app/routes/portal_api.h"

#include "app/access/portal_request.h"
#include "app/json/records_json.h"
#include "app/json/responses.h"
#include "app/routes/branding_api.h"
#include "app/routes/client_uploads_api.h"
#include "app/routes/clients_api.h"
#include "app/routes/comments_api.h"
#include "app/routes/custom_domain_api.h"
#include "app/routes/files_api.h"
#include "app/routes/folders_api.h"
#include "app/routes/members_api.h"
#include "app/routes/organization_api.h"
#include "app/routes/platform_api.h"
#include "app/routes/preflight_api.h"
#include "app/routes/projects_api.h"
#include "app/routes/route.h"
#include "app/routes/search_api.h"
#include "app/routes/uploads_api.h"
#include "app/routes/versions_api.h"

namespace vellumdesk {

namespace {

// Runs under Guard::open and takes the bare request, so it answers without a signed-in caller and
// does not touch the database.
http::Response health(http::Request&, AppContext&) { return json_response({{"status", "ok"}}); }

// Returns the membership the call already carries, with no further lookup.
http::Response me(PortalCall& call, AppContext&) {
  return json_response(membership_json(call.membership));
}

constexpr Route kRoutes[] = {
    {"GET", "/api/health", Guard::open, health},
    {"GET", "/api/portal/me", Guard::portal, me},
};

}  // namespace

void add_portal_routes(http::Router& router, AppContext& ctx) {
  add_routes(router, ctx, kRoutes);
  add_branding_routes(router, ctx);
  add_client_routes(router, ctx);
  add_project_routes(router, ctx);
  add_member_routes(router, ctx);
  add_organization_routes(router, ctx);
  add_custom_domain_routes(router, ctx);
  add_platform_routes(router, ctx);
  add_folder_routes(router, ctx);
  add_upload_routes(router, ctx);
  add_file_routes(router, ctx);
  add_version_routes(router, ctx);
  add_preflight_routes(router, ctx);
  add_comment_routes(router, ctx);
  add_client_upload_routes(router, ctx);
  add_search_routes(router, ctx);
}

}  // namespace vellumdesk
