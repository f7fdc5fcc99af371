/*
 * Lists an organisation's members and a client's users, and lets admins invite people, change
 * their permissions, remove them, and cancel or resend invitations. Handlers that act on one
 * existing member are wrapped in with_member, which looks the member up within the caller's
 * organisation and passes the row on. Inviting and resending share send_invitation, which mails
 * the link and then stamps the member with the time of sending.
 */
#include "app/routes/members_api.h"

#include "app/access/portal_access.h"
#include "app/access/portal_request.h"
#include "app/json/portal_json.h"
#include "app/json/responses.h"
#include "app/mail/invitation_link.h"
#include "app/routes/route.h"
#include "app/rules/email_address.h"
#include "app/rules/names.h"
#include "store/clients.h"
#include "store/members.h"

namespace vellumdesk {
namespace {

Json member_list_json(const std::vector<Membership>& rows) {
  Json out = Json::array();
  for (const auto& row : rows) out.push_back(member_json(row));
  return out;
}

// One reading of the clock serves both the mail and the mark, so the two times agree. The mailer
// gets the call's connection, so in invite it works while that transaction is still open. An
// inviter without a name gets the impersonal wording.
void send_invitation(AppContext& ctx, PortalCall& call, const Membership& member) {
  const Millis now = ctx.clock();
  const std::string link = invitation_link(ctx.hosts, call.organization.slug, member.email);
  ctx.mailer.send(
      call.db, member.email, "You're invited to " + call.organization.name + " on Vellumdesk",
      call.current.user.name.empty()
          ? "You have been invited to " + call.organization.name + ". Sign in to accept: " + link
          : call.current.user.name + " invited you to " + call.organization.name +
                ". Sign in to accept: " + link,
      now);
  members::mark_invitation_sent(call.db, member.id, now);
}

using MemberHandler = http::Response (*)(PortalCall&, const Membership&);

// Loads the path's member for a handler that needs it.
template <MemberHandler handler>
http::Response with_member(PortalCall& call, AppContext&) {
  // The organisation id is part of the lookup, so an id belonging to another organisation is
  // answered as member_not_found. The handler is a template argument, which makes each instance a
  // plain function that fits the route table.
  const auto member =
      members::find(call.db, call.organization.id, call.request.path_params.at("memberId"));
  if (!member) return portal_error("member_not_found");
  return handler(call, *member);
}

http::Response success() { return json_response({{"success", true}}); }

http::Response list_members(PortalCall& call, AppContext&) {
  if (!is_staff(call.membership)) return portal_error("forbidden");
  return json_response(member_list_json(members::list(call.db, call.organization.id)));
}

http::Response list_client_members(PortalCall& call, AppContext&) {
  const std::string& client_id = call.request.path_params.at("clientId");
  // Access is tested before existence, so a caller with no right to the client gets forbidden
  // whether or not the client exists.
  if (!may_see_client(call.membership, client_id)) return portal_error("forbidden");
  if (!clients::find(call.db, call.organization.id, client_id, call.current.user.id)) {
    return portal_error("client_not_found");
  }
  return json_response(
      member_list_json(members::list_for_client(call.db, call.organization.id, client_id)));
}

http::Response invite(PortalCall& call, AppContext&) {
  // The route itself is only under Guard::portal, so this line is what keeps other members from
  // inviting.
  if (!is_admin(call.membership)) return portal_error("forbidden");
  const Json& body = require_object(call.body);
  const std::string email = normalize_email(require_string(body, "email"));
  const std::string role = require_string(body, "role");
  // A body without permissions hands a JSON null to read_permissions.
  const auto permissions = read_permissions(body.value("permissions", Json()));
  const auto name = checked_name(require_string(body, "name"));
  // Admins cannot be invited here: "admin" is refused like an unknown role.
  if (role != "member" && role != "client") {
    throw ValidationError("role must be member or client");
  }
  if (!is_valid_email(email)) return portal_error("invalid_email");
  if (!name) return portal_error("invalid_name");

  std::optional<std::string> client_id;
  if (role == "client") {
    // clientId is required and looked up only for the client role; for a member it is not read,
    // and client_id stays empty.
    client_id = require_string(body, "clientId");
    if (!clients::find(call.db, call.organization.id, *client_id, call.current.user.id)) {
      return portal_error("client_not_found");
    }
  }

  db::Transaction transaction(call.db);
  // An address already in the organisation is refused. If that person belongs to a client, the
  // answer carries the client's name; otherwise clientName is absent.
  if (const auto existing = members::find_by_email(call.db, call.organization.id, email)) {
    Json fields = Json::object();
    if (existing->client_id) {
      if (const auto owner = clients::find(call.db, call.organization.id, *existing->client_id,
                                           call.current.user.id)) {
        fields["clientName"] = owner->client.name;
      }
    }
    return portal_error("already_member", std::move(fields));
  }
  const auto member = members::invite(
      call.db,
      {call.organization.id, email, *name, role, client_id, permissions, call.current.user.id},
      call.ctx.clock());
  // The mail step comes before the commit, so if it throws, the new member is not committed
  // either.
  send_invitation(call.ctx, call, member);
  transaction.commit();
  return json_response(member_json(member), 201);
}

// An admin's permissions cannot be edited, not even by another admin.
http::Response update_permissions(PortalCall& call, const Membership& member) {
  const auto permissions = read_permissions(require_object(call.body).value("permissions", Json()));
  if (member.role == "admin") return portal_error("cannot_edit_admin_permissions");
  members::update_permissions(call.db, member.id, permissions, call.ctx.clock());
  return success();
}

// Takes members of any status, pending ones included, but refuses admins.
http::Response remove_member(PortalCall& call, const Membership& member) {
  if (member.role == "admin") return portal_error("forbidden");
  members::remove(call.db, member.id);
  return success();
}

// Cancelling removes the member row, so it is limited to pending members; for others the answer is
// a 400.
http::Response cancel_invitation(PortalCall& call, const Membership& member) {
  if (member.status != "pending") return portal_error({"invalid_input", 400});
  members::remove(call.db, member.id);
  return success();
}

// Keeps the existing row and only renews its time of sending. Someone who is no longer pending is
// refused.
http::Response resend_invitation(PortalCall& call, const Membership& member) {
  if (member.status != "pending") return portal_error({"invalid_input", 400});
  send_invitation(call.ctx, call, member);
  return success();
}

// The routes that change an existing member rely on Guard::portal_admin and make no role check of
// the caller; the first three check inside the handler.
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/members", Guard::portal, list_members},
    {"GET", "/api/portal/clients/{clientId}/members", Guard::portal, list_client_members},
    {"POST", "/api/portal/invitations", Guard::portal, invite},
    {"PATCH", "/api/portal/members/{memberId}/permissions", Guard::portal_admin,
     with_member<update_permissions>},
    {"DELETE", "/api/portal/members/{memberId}", Guard::portal_admin, with_member<remove_member>},
    {"POST", "/api/portal/members/{memberId}/cancel-invitation", Guard::portal_admin,
     with_member<cancel_invitation>},
    {"POST", "/api/portal/members/{memberId}/resend-invite", Guard::portal_admin,
     with_member<resend_invitation>},
};

}  // namespace

void add_member_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
