/*
 * Lists files uploaded by clients, either for the whole organization, for staff, or for the
 * signed-in user alone. Both handlers fetch a flat list of files and pass it to uploads_json,
 * which looks up the folder of each file and drops those without a place or outside the filter.
 */
#include "app/routes/client_uploads_api.h"

#include "app/access/file_access.h"
#include "app/json/files_json.h"
#include "app/json/responses.h"
#include "app/routes/route.h"

namespace vellumdesk {
namespace {

struct UploadFilter {
  std::optional<std::string> client_id;
  std::optional<std::string> project_id;

  // An id that is not set admits everything, and when both are set both must match. A folder with
  // no client or project above it fails a filter that asks for one.
  bool admits(const FolderInTree& place) const {
    const auto* client = place.client_root();
    const auto* project = place.project_root();
    if (client_id && (!client || client->client_id != client_id)) return false;
    if (project_id && (!project || project->project_id != project_id)) return false;
    return true;
  }
};

std::optional<std::string> query_id(const http::Request& request, const char* name) {
  auto value = request.query_value(name);
  // "?clientId=" with nothing after it counts as no filter.
  if (value && value->empty()) return std::nullopt;
  return value;
}

Json uploads_json(PortalCall& call, const std::vector<files::File>& list,
                  const UploadFilter& filter) {
  // Built once per listing and asked for each file.
  FolderPlaces places(call.db, call.organization, call.membership);
  Json out = Json::array();
  for (const auto& file : list) {
    const auto* place = places.find(file.folder_id);
    if (!place || !filter.admits(*place)) continue;
    out.push_back(client_upload_json(file, *place));
  }
  return out;
}

http::Response list_client_uploads(PortalCall& call, AppContext&) {
  if (!is_staff(call.membership)) return portal_error("forbidden");
  const UploadFilter filter{query_id(call.request, "clientId"),
                            query_id(call.request, "projectId")};
  return json_response(
      uploads_json(call, files::client_uploads(call.db, call.organization.id), filter));
}

http::Response list_my_client_uploads(PortalCall& call, AppContext&) {
  // Only projectId is read here; a clientId in the query has no effect.
  const UploadFilter filter{std::nullopt, query_id(call.request, "projectId")};
  return json_response(uploads_json(
      call, files::created_by(call.db, call.organization.id, call.current.user.id, "client"),
      filter));
}

constexpr Route kRoutes[] = {
    {"GET", "/api/portal/client-uploads", Guard::portal, list_client_uploads},
    {"GET", "/api/portal/client-uploads/mine", Guard::portal, list_my_client_uploads},
};

}  // namespace

void add_client_upload_routes(http::Router& router, AppContext& ctx) {
  add_routes(router, ctx, kRoutes);
}

}  // namespace vellumdesk
