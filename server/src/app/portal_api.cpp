/*
 * Registers the portal's routes on one router. Two small endpoints are defined in place, and the
 * rest come from the add_ functions of each area, which receive the same router and context. The
 * context is handed on by reference, so it has to outlive the routes.
 */
#include "app/portal_api.h"

#include "app/branding_api.h"
#include "app/client_uploads_api.h"
#include "app/clients_api.h"
#include "app/custom_domain_api.h"
#include "app/files_api.h"
#include "app/folders_api.h"
#include "app/members_api.h"
#include "app/organization_api.h"
#include "app/platform_api.h"
#include "app/portal_request.h"
#include "app/projects_api.h"
#include "app/records_json.h"
#include "app/responses.h"
#include "app/search_api.h"
#include "app/uploads_api.h"
#include "app/versions_api.h"

namespace vellumdesk {

void add_portal_routes(http::Router& router, AppContext& ctx) {
  // Registered without portal_endpoint, so it answers without a session, an organisation or a
  // database connection.
  router.add("GET", "/api/health", [](http::Request&) {
    return json_response({{"status", "ok"}});
  });

  // The membership was already looked up by portal_endpoint, so the handler only has to write it
  // out.
  router.add("GET", "/api/portal/me", portal_endpoint(ctx, [](PortalCall& call) {
               return json_response(membership_json(call.membership));
             }));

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
  add_client_upload_routes(router, ctx);
  add_search_routes(router, ctx);
}

}  // namespace vellumdesk
