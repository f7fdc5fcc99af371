/*
 * Reads and changes the rows that tie a person to an organisation. The reads share one select,
 * append their own WHERE clause and build the result through read_member. A row begins in invite
 * as pending and without a user; accept_invitations later gives it the user and makes it active,
 * and from then on find_active sees it. The remaining writes pick their row by member id alone.
 */
#include "store/members.h"

#include "store/organizations.h"

namespace vellumdesk::members {
namespace {

// An empty name counts as none: a user named '' whose invitation says Ann reads as Ann, and two
// empty names read as NULL. The LEFT JOIN keeps invitations in the result while they have no user.
constexpr const char* kSelect =
    "SELECT m.id, m.organization_id, m.user_id, m.email, "
    "COALESCE(NULLIF(u.name, ''), NULLIF(m.name, '')), m.role, m.client_id, m.status, "
    "m.can_comment, m.can_download, m.can_upload "
    "FROM memberships m LEFT JOIN users u ON u.id = m.user_id ";

constexpr const char* kOldestFirst = " ORDER BY m.created_at, m.id";

// The indexes follow the column order of kSelect, so a column added there has to be added here at
// the same place.
Membership read_member(const db::Statement& row) {
  return Membership{row.text(0),
                    row.text(1),
                    row.optional_text(2),
                    row.text(3),
                    row.optional_text(4),
                    row.text(5),
                    row.optional_text(6),
                    row.text(7),
                    {row.boolean(8), row.boolean(9), row.boolean(10)}};
}

std::vector<Membership> read_all(db::Statement& rows) {
  std::vector<Membership> out;
  while (rows.step()) out.push_back(read_member(rows));
  return out;
}

}  // namespace

std::vector<Membership> list(db::Connection& db, const std::string& organization_id) {
  return read_all(db.query(std::string(kSelect) + "WHERE m.organization_id = ?" + kOldestFirst,
                           organization_id));
}

std::vector<Membership> list_for_client(db::Connection& db, const std::string& organization_id,
                                        const std::string& client_id) {
  return read_all(db.query(
      std::string(kSelect) + "WHERE m.organization_id = ? AND m.client_id = ?" + kOldestFirst,
      organization_id, client_id));
}

std::optional<Membership> find(db::Connection& db, const std::string& organization_id,
                               const std::string& member_id) {
  return db::first_row(db.query(std::string(kSelect) + "WHERE m.organization_id = ? AND m.id = ?",
                                organization_id, member_id),
                       read_member);
}

std::optional<Membership> find_by_email(db::Connection& db, const std::string& organization_id,
                                        const std::string& email) {
  return db::first_row(
      db.query(std::string(kSelect) + "WHERE m.organization_id = ? AND m.email = ?",
               organization_id, email),
      read_member);
}

std::optional<Membership> find_active(db::Connection& db, const std::string& organization_id,
                                      const std::string& user_id) {
  return db::first_row(
      db.query(std::string(kSelect) + "WHERE m.organization_id = ? AND m.user_id = ? AND "
                                      "m.status = 'active'",
               organization_id, user_id),
      read_member);
}

Membership invite(db::Connection& db, const NewInvitation& invitation, Millis now) {
  // user_id stays unset, so the row is stored without a user until accept_invitations fills it in.
  organizations::NewMember fields;
  fields.organization_id = invitation.organization_id;
  fields.email = invitation.email;
  fields.name = invitation.name;
  fields.role = invitation.role;
  fields.client_id = invitation.client_id;
  // NewMember starts out as active. Pending is what accept_invitations looks for, and it leaves
  // accepted_at empty.
  fields.status = "pending";
  fields.permissions = invitation.permissions;
  auto member = organizations::add_member(db, fields, now);
  // add_member does not write the inviter, so that follows once the new id is known.
  db.execute("UPDATE memberships SET invited_by = ? WHERE id = ?", invitation.invited_by,
             member.id);
  return member;
}

void mark_invitation_sent(db::Connection& db, const std::string& member_id, Millis now) {
  db.execute("UPDATE memberships SET invitation_sent_at = ?, updated_at = ? WHERE id = ?", now, now,
             member_id);
}

void update_permissions(db::Connection& db, const std::string& member_id,
                        const MemberPermissions& permissions, Millis now) {
  // All three flags are overwritten, so the caller passes the full set, including those that stay
  // as they were.
  db.execute(
      "UPDATE memberships SET can_comment = ?, can_download = ?, can_upload = ?, updated_at = ? "
      "WHERE id = ?",
      permissions.comment, permissions.download, permissions.upload, now, member_id);
}

void remove(db::Connection& db, const std::string& member_id) {
  db.execute("DELETE FROM memberships WHERE id = ?", member_id);
}

void accept_invitations(db::Connection& db, const std::string& user_id, const std::string& email,
                        Millis now) {
  // The match is on the address, not the organisation: with pending rows in A and B and an active
  // one in C, A and B turn active while C keeps its user and accepted_at. A second call finds
  // nothing pending and changes nothing.
  db.execute(
      "UPDATE memberships SET status = 'active', user_id = ?, accepted_at = ?, updated_at = ? "
      "WHERE email = ? AND status = 'pending'",
      user_id, now, now, email);
}

}  // namespace vellumdesk::members
