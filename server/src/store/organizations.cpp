/*
 * Creates organisations, clients and memberships, and keeps each organisation's branding. create
 * lays down two rows that later calls build on: the Home folder, under which create_client hangs a
 * client's root folder, and the branding row, which the logo and colour setters only update. The
 * creating calls make the id with random_id and return the record from the values they wrote,
 * without reading it back.
 */
#include "store/organizations.h"

#include "core/crypto.h"
#include "store/folders.h"

namespace vellumdesk::organizations {
namespace {

// read_organization reads these by index. list_for_user spells out the same six columns with a
// table prefix and has to change along with them.
constexpr const char* kOrganizationColumns = "id, name, slug, logo, metadata, created_at";

Organization read_organization(const db::Statement& row) {
  return Organization{row.text(0),          row.text(1),          row.text(2),
                      row.optional_text(3), row.optional_text(4), row.integer(5)};
}

constexpr const char* kMembershipColumns =
    "id, organization_id, user_id, email, name, role, client_id, status, can_comment, "
    "can_download, can_upload";

}  // namespace

Organization create(db::Connection& db, const std::string& name, const std::string& slug,
                    Millis now) {
  Organization organization{random_id(), name, slug, std::nullopt, std::nullopt, now};
  db.execute(
      "INSERT INTO organizations (id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
      organization.id, name, slug, now, now);
  // create_client finds this folder by is_home = 1; without it a client would get no root folder,
  // and no error either.
  db.execute(
      "INSERT INTO folders (id, organization_id, parent_id, name, is_home, created_at, updated_at) "
      "VALUES (?, ?, NULL, 'Home', 1, ?, ?)",
      random_id(), organization.id, now, now);
  // The branding setters below are plain updates, so without this row a logo or colour would be
  // lost silently.
  db.execute("INSERT INTO branding (organization_id, updated_at) VALUES (?, ?)", organization.id,
             now);
  return organization;
}

std::optional<Organization> find_by_id(db::Connection& db, const std::string& id) {
  return db::first_row(
      db.query(std::string("SELECT ") + kOrganizationColumns + " FROM organizations WHERE id = ?",
               id),
      read_organization);
}

std::optional<Organization> find_by_slug(db::Connection& db, const std::string& slug) {
  return db::first_row(
      db.query(std::string("SELECT ") + kOrganizationColumns + " FROM organizations WHERE slug = ?",
               slug),
      read_organization);
}

bool slug_exists(db::Connection& db, const std::string& slug) {
  // What the row holds is ignored; that there is one is the answer.
  return db::first_row(db.query("SELECT 1 FROM organizations WHERE slug = ?", slug),
                       [](const db::Statement&) { return true; })
      .has_value();
}

std::vector<Organization> list_for_user(db::Connection& db, const std::string& user_id) {
  std::vector<Organization> out;
  auto& rows = db.query(
      "SELECT o.id, o.name, o.slug, o.logo, o.metadata, o.created_at FROM organizations o "
      "JOIN memberships m ON m.organization_id = o.id "
      "WHERE m.user_id = ? AND m.status = 'active' ORDER BY o.name, o.id",
      user_id);
  while (rows.step()) out.push_back(read_organization(rows));
  return out;
}

Membership add_member(db::Connection& db, const NewMember& member, Millis now) {
  Membership out{
      random_id(), member.organization_id, member.user_id, member.email,      member.name,
      member.role, member.client_id,       member.status,  member.permissions};
  // kMembershipColumns names 11 columns and three times follow, 14 in all, which the placeholders
  // and the bound values have to match in number and order. accepted_at is now for an active
  // member and otherwise NULL, to be filled by members::accept_invitations.
  db.execute(std::string("INSERT INTO memberships (") + kMembershipColumns +
                 ", accepted_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?, ?)",
             out.id, out.organization_id, out.user_id, out.email, out.name, out.role, out.client_id,
             out.status, out.permissions.comment, out.permissions.download, out.permissions.upload,
             out.status == "active" ? std::optional<Millis>(now) : std::nullopt, now, now);
  return out;
}

Client create_client(db::Connection& db, const std::string& organization_id,
                     const std::string& name, Millis now) {
  Client client{random_id(), organization_id, name};
  db.execute(
      "INSERT INTO clients (id, organization_id, name, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?)",
      client.id, organization_id, name, now, now);
  // The SELECT takes the parent's id from the Home row, so one Home gives one new folder. Only the
  // folder's name goes through root_name_of; the client keeps the name as given.
  db.execute(
      "INSERT INTO folders (id, organization_id, parent_id, name, client_id, created_at, "
      "updated_at) SELECT ?, ?, id, ?, ?, ?, ? FROM folders WHERE organization_id = ? AND "
      "is_home = 1",
      random_id(), organization_id, folders::root_name_of(name), client.id, now, now,
      organization_id);
  return client;
}

// A missing row gives an empty Branding, which the caller cannot tell from a row with nothing set.
Branding branding(db::Connection& db, const std::string& organization_id) {
  return db::first_row(
             db.query("SELECT primary_color, logo_storage_key, logo_file_name FROM "
                      "branding WHERE organization_id = ?",
                      organization_id),
             [](const db::Statement& row) {
               return Branding{row.optional_text(0), row.optional_text(1), row.optional_text(2)};
             })
      .value_or(Branding{});
}

std::optional<std::string> set_logo(db::Connection& db, const std::string& organization_id,
                                    const std::string& storage_key, const std::string& file_name,
                                    const std::string& content_type, Millis now) {
  // Read before the update overwrites the key; otherwise the caller would get back the new one.
  auto previous = branding(db, organization_id).logo_storage_key;
  db.execute(
      "UPDATE branding SET logo_storage_key = ?, logo_file_name = ?, logo_content_type = ?, "
      "updated_at = ? WHERE organization_id = ?",
      storage_key, file_name, content_type, now, organization_id);
  return previous;
}

std::optional<std::string> clear_logo(db::Connection& db, const std::string& organization_id,
                                      Millis now) {
  // Here too the key has to be read first, since afterwards it is NULL and can no longer lead to
  // the stored logo.
  auto previous = branding(db, organization_id).logo_storage_key;
  db.execute(
      "UPDATE branding SET logo_storage_key = NULL, logo_file_name = NULL, "
      "logo_content_type = NULL, updated_at = ? WHERE organization_id = ?",
      now, organization_id);
  return previous;
}

void set_primary_color(db::Connection& db, const std::string& organization_id,
                       const std::string& color, Millis now) {
  db.execute("UPDATE branding SET primary_color = ?, updated_at = ? WHERE organization_id = ?",
             color, now, organization_id);
}

void set_active_owner(db::Connection& db, const std::string& organization_id,
                      const std::string& user_id) {
  // Writes to the organisation alone: no membership is added or changed, and owner_email stays as
  // it is. Where that is set, organization_admin goes on taking the owner's address from it rather
  // than from this user.
  db.execute(
      "UPDATE organizations SET owner_user_id = ?, owner_invite_status = 'activated' WHERE id = ?",
      user_id, organization_id);
}

}  // namespace vellumdesk::organizations
