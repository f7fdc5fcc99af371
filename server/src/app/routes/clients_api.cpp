/*
 * Serves the portal's client routes: reading, creating, renaming, deleting and starring clients,
 * and listing or adding their projects. Routes with a client id in the path run through
 * with_client, which settles access and loads the client first, so the handler behind it receives
 * a client the caller may see. Listing and creating have no such id and consult the membership
 * themselves. Names are checked before a transaction is opened, and a success answer is built only
 * after the commit.
 */
#include "app/routes/clients_api.h"

#include <variant>

#include "app/access/portal_access.h"
#include "app/access/portal_request.h"
#include "app/json/portal_json.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/names.h"
#include "store/clients.h"
#include "store/organizations.h"
#include "store/projects.h"

namespace vellumdesk {
namespace {

using ClientHandler = http::Response (*)(PortalCall&, const clients::ClientView&);

// The client of the path as the caller may see it, or the error to answer.
std::variant<clients::ClientView, http::Response> visible_client(PortalCall& call) {
  const std::string& id = call.request.path_params.at("clientId");
  // Access is decided from the id alone, before the lookup, so a caller without access gets
  // "forbidden" whether or not such a client exists.
  if (!may_see_client(call.membership, id)) return portal_error("forbidden");
  auto client = clients::find(call.db, call.organization.id, id, call.current.user.id);
  if (!client) return portal_error("client_not_found");
  return *client;
}

// Loads the path's client for a handler that needs it.
template <ClientHandler handler>
http::Response with_client(PortalCall& call, AppContext&) {
  // The handler is a template argument, so each use yields a plain function without captured
  // state, which is what the constexpr route table can hold.
  auto found = visible_client(call);
  // get_if gives null when the variant holds a client, so the std::get below cannot throw.
  if (auto* error = std::get_if<http::Response>(&found)) return *error;
  return handler(call, std::get<clients::ClientView>(found));
}

// An empty result means checked_name refused the text. Callers must test it before dereferencing,
// and they store this returned name rather than the raw body value.
std::optional<std::string> name_field(PortalCall& call) {
  return checked_name(require_string(require_object(call.body), "name"));
}

http::Response success() { return json_response({{"success", true}}); }

http::Response list_clients(PortalCall& call, AppContext&) {
  const ClientScope scope = client_scope(call.membership);
  // A caller who may see no client gets an empty array as a normal answer, not an error, and the
  // store is not asked.
  if (scope.sees_no_client) return json_response(Json::array());
  Json out = Json::array();
  for (const auto& view :
       clients::list(call.db, call.organization.id, call.current.user.id, scope.only)) {
    Json team = Json::array();
    // This runs once per listed client: a list of 40 clients costs one list call and 40 team
    // calls.
    for (const auto& person : clients::team_members(call.db, view.client.id)) {
      team.push_back({{"id", person.id}, {"name", person.name}, {"email", person.email}});
    }
    out.push_back({{"client", client_json(view)}, {"teamMembers", team}});
  }
  return json_response(out);
}

http::Response create_client(PortalCall& call, AppContext&) {
  // The route carries Guard::portal, unlike renaming and deleting, so the admin check has to stand
  // here. It precedes the name check, so a non-admin gets "forbidden" even with a bad name.
  if (!is_admin(call.membership)) return portal_error("forbidden");
  const auto name = name_field(call);
  if (!name) return portal_error("invalid_name");
  db::Transaction transaction(call.db);
  const auto client =
      organizations::create_client(call.db, call.organization.id, *name, call.ctx.clock());
  // client_json works on a ClientView, so the new client is read back as one, inside the
  // transaction that created it.
  const auto view = clients::find(call.db, call.organization.id, client.id, call.current.user.id);
  transaction.commit();
  return json_response(client_json(*view), 201);
}

http::Response get_client(PortalCall&, const clients::ClientView& client) {
  return json_response(client_json(client));
}

http::Response rename_client(PortalCall& call, const clients::ClientView& client) {
  const auto name = name_field(call);
  if (!name) return portal_error("invalid_name");
  db::Transaction transaction(call.db);
  clients::rename(call.db, client.client.id, *name, call.ctx.clock());
  transaction.commit();
  return success();
}

http::Response delete_client(PortalCall& call, const clients::ClientView& client) {
  db::Transaction transaction(call.db);
  clients::remove(call.db, call.organization.id, client.client.id);
  transaction.commit();
  return success();
}

http::Response star_client(PortalCall& call, const clients::ClientView& client) {
  // The star is recorded for the caller's user id together with the client, so it needs no admin
  // right, only sight of the client.
  clients::star(call.db, call.current.user.id, client.client.id, call.ctx.clock());
  return success();
}

http::Response unstar_client(PortalCall& call, const clients::ClientView& client) {
  clients::unstar(call.db, call.current.user.id, client.client.id);
  return success();
}

http::Response list_client_projects(PortalCall& call, const clients::ClientView& client) {
  Json out = Json::array();
  for (const auto& project :
       projects::list_for_client(call.db, call.organization.id, client.client.id)) {
    out.push_back(project_json(project));
  }
  return json_response(out);
}

http::Response create_project(PortalCall& call, const clients::ClientView& client) {
  // with_client has already answered for an unknown or forbidden client, so only the name can
  // still be refused here.
  const auto name = name_field(call);
  if (!name) return portal_error("invalid_name");
  db::Transaction transaction(call.db);
  const auto project = projects::create(call.db, call.organization.id, client.client.id, *name,
                                        call.current.user.id, call.ctx.clock());
  transaction.commit();
  return json_response(project_json(project), 201);
}

// The path parameter must stay spelled "clientId", because visible_client looks it up by that
// name. A new route under a client should be wrapped in with_client, or its access check is
// skipped.
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/clients", Guard::portal, list_clients},
    {"POST", "/api/portal/clients", Guard::portal, create_client},
    {"GET", "/api/portal/clients/{clientId}", Guard::portal, with_client<get_client>},
    {"PATCH", "/api/portal/clients/{clientId}", Guard::portal_admin, with_client<rename_client>},
    {"DELETE", "/api/portal/clients/{clientId}", Guard::portal_admin, with_client<delete_client>},
    {"POST", "/api/portal/clients/{clientId}/star", Guard::portal, with_client<star_client>},
    {"DELETE", "/api/portal/clients/{clientId}/star", Guard::portal, with_client<unstar_client>},
    {"GET", "/api/portal/clients/{clientId}/projects", Guard::portal,
     with_client<list_client_projects>},
    {"POST", "/api/portal/clients/{clientId}/projects", Guard::portal_admin,
     with_client<create_project>},
};

}  // namespace

void add_client_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
