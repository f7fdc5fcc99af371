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
#include "app/routes/search_api.h"
#include "app/routes/uploads_api.h"
#include "app/routes/versions_api.h"

namespace vellumdesk {

void add_portal_routes(http::Router& router, AppContext& ctx) {
  router.add("GET", "/api/health", [](http::Request&) {
    return json_response({{"status", "ok"}});
  });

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
  add_preflight_routes(router, ctx);
  add_comment_routes(router, ctx);
  add_client_upload_routes(router, ctx);
  add_search_routes(router, ctx);
}

}  // namespace vellumdesk
