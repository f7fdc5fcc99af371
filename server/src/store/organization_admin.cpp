/*
 * Lets the platform administration list organisations, rename them, change their owner and storage
 * limit, and delete them. The owner is held in two places, the organisation's row and an admin
 * membership matched by address, and set_owner and mark_owner_invited write to both. The summaries
 * derive the activated status from that membership, so it shows once the invitation is accepted,
 * without a further write to the organisation.
 */
#include "store/organization_admin.h"

#include "store/folder_trees.h"
#include "store/organizations.h"

namespace vellumdesk::organization_admin {
namespace {

// The owner's address is the one recorded at invitation, else the owning user's.
constexpr const char* kSelect =
    "SELECT o.id, o.name, o.slug, o.logo, o.metadata, o.created_at, "
    "COALESCE(o.owner_email, u.email) AS owner, "
    "CASE WHEN EXISTS (SELECT 1 FROM memberships m WHERE m.organization_id = o.id AND "
    "m.email = COALESCE(o.owner_email, u.email) AND m.role = 'admin' AND m.status = 'active') "
    "THEN 'activated' ELSE o.owner_invite_status END, "
    "o.storage_usage_bytes, o.storage_limit_override_bytes, o.storage_increase_requested_at "
    "FROM organizations o LEFT JOIN users u ON u.id = o.owner_user_id ";

// Index 7 is the result of the CASE, not the stored column, so a status stored as 'sent' can read
// as activated. Index 10 is a time, of which only its presence counts.
Summary read_summary(const db::Statement& row) {
  Summary out;
  out.organization = Organization{row.text(0),          row.text(1),          row.text(2),
                                  row.optional_text(3), row.optional_text(4), row.integer(5)};
  out.owner_email = row.optional_text(6);
  out.owner_invite_status = row.text(7);
  out.storage_usage_bytes = row.integer(8);
  out.storage_limit_override_bytes = row.optional_integer(9);
  out.storage_increase_pending = !row.is_null(10);
  return out;
}

}  // namespace

std::vector<Summary> list(db::Connection& db) {
  std::vector<Summary> out;
  auto& rows = db.query(std::string(kSelect) + "ORDER BY o.name COLLATE NOCASE, o.id");
  while (rows.step()) out.push_back(read_summary(rows));
  return out;
}

std::optional<Summary> find(db::Connection& db, const std::string& organization_id) {
  return db::first_row(db.query(std::string(kSelect) + "WHERE o.id = ?", organization_id),
                       read_summary);
}

bool rename(db::Connection& db, const std::string& organization_id, const std::string& name,
            const std::string& slug, Millis now) {
  try {
    db.execute("UPDATE organizations SET name = ?, slug = ?, updated_at = ? WHERE id = ?", name,
               slug, now, organization_id);
  } catch (const db::DatabaseError& error) {
    // Any constraint violation counts as a taken slug; other errors go on to the caller. An id
    // that matches no row gives true, since updating nothing is no error.
    if (db::is_constraint_violation(error)) return false;
    throw;
  }
  return true;
}

void set_owner(db::Connection& db, const std::string& organization_id, const std::string& email,
               const std::optional<std::string>& name, Millis now) {
  // Has to run before owner_email is overwritten below, as find takes the previous address from
  // there. When the address stays the same, nothing is deleted.
  if (const auto previous = find(db, organization_id);
      previous && previous->owner_email && *previous->owner_email != email) {
    db.execute("DELETE FROM memberships WHERE organization_id = ? AND email = ?", organization_id,
               *previous->owner_email);
  }
  // Leaves the status alone, so an active member stays active while a pending one still has to
  // accept.
  db.execute(
      "UPDATE memberships SET role = 'admin', client_id = NULL, can_comment = 1, "
      "can_download = 1, can_upload = 1, updated_at = ? WHERE organization_id = ? AND email = ?",
      now, organization_id, email);
  // changes() counts the rows of the UPDATE just above, so no other statement may come between.
  // Zero means that the address has no membership here yet.
  if (db.changes() == 0) {
    organizations::NewMember member;
    member.organization_id = organization_id;
    member.email = email;
    member.name = name;
    member.role = "admin";
    member.status = "pending";
    member.permissions = {true, true, true};
    organizations::add_member(db, member, now);
  }
  // The user id becomes NULL when no user has the address. 'not_sent' is stored even if the
  // address already has an active admin membership, but the summary still shows activated then.
  db.execute(
      "UPDATE organizations SET owner_email = ?, owner_user_id = "
      "(SELECT id FROM users WHERE email = ?), owner_invite_status = 'not_sent', updated_at = ? "
      "WHERE id = ?",
      email, email, now, organization_id);
}

void mark_owner_invited(db::Connection& db, const std::string& organization_id, Millis now) {
  db.execute("UPDATE organizations SET owner_invite_status = 'sent', updated_at = ? WHERE id = ?",
             now, organization_id);
  // The subquery resolves the owner's address as kSelect does. An owner who has already accepted
  // has no pending row, so only the organisation changes.
  db.execute(
      "UPDATE memberships SET invitation_sent_at = ?, updated_at = ? WHERE organization_id = ? "
      "AND status = 'pending' AND email = (SELECT COALESCE(o.owner_email, u.email) FROM "
      "organizations o LEFT JOIN users u ON u.id = o.owner_user_id WHERE o.id = ?)",
      now, now, organization_id, organization_id);
}

void set_storage_limit(db::Connection& db, const std::string& organization_id,
                       std::optional<std::int64_t> limit_bytes, Millis now) {
  db.execute(
      "UPDATE organizations SET storage_limit_override_bytes = ?, "
      "storage_increase_requested_at = NULL, updated_at = ? WHERE id = ?",
      limit_bytes, now, organization_id);
}

bool request_storage_increase(db::Connection& db, const std::string& organization_id, Millis now) {
  // The first request keeps its time: after one at 1000, a second at 2000 matches no row and gives
  // false. An unknown organisation gives false too.
  db.execute(
      "UPDATE organizations SET storage_increase_requested_at = ? "
      "WHERE id = ? AND storage_increase_requested_at IS NULL",
      now, organization_id);
  return db.changes() > 0;
}

std::vector<std::string> remove(db::Connection& db, const std::string& organization_id) {
  std::vector<std::string> keys;
  // The keys are read while their rows still exist. UNION drops duplicates, so a key found both in
  // an upload session and in a version is returned once.
  auto& stored = db.query(
      "SELECT v.storage_key FROM file_versions v JOIN files f ON f.id = v.file_id "
      "WHERE f.organization_id = ? "
      "UNION SELECT logo_storage_key FROM branding "
      "WHERE organization_id = ? AND logo_storage_key IS NOT NULL "
      "UNION SELECT storage_key FROM upload_sessions WHERE organization_id = ?",
      organization_id, organization_id, organization_id);
  while (stored.step()) keys.push_back(stored.text(0));
  stored.reset();
  // The folder trees first, so that every stored file goes the way a deleted folder's files go.
  std::vector<std::string> roots;
  // The ids are gathered first, so that no folder is deleted while the query still walks the
  // table.
  auto& folders = db.query("SELECT id FROM folders WHERE organization_id = ? AND parent_id IS NULL",
                           organization_id);
  while (folders.step()) roots.push_back(folders.text(0));
  for (const auto& id : roots) folder_trees::delete_for_good(db, organization_id, id);
  // Clients, projects, memberships, branding and the custom domain follow by ON DELETE CASCADE.
  db.execute("DELETE FROM organizations WHERE id = ?", organization_id);
  return keys;
}

std::optional<std::string> admin_to_act_as(db::Connection& db, const std::string& organization_id) {
  // The comparison gives 1 for the owner's address and 0 for others, so DESC puts the owner first.
  // Without any owner address it is NULL in every row, and the oldest membership wins.
  return db::first_row(
      db.query(
          "SELECT m.user_id FROM memberships m JOIN organizations o ON o.id = m.organization_id "
          "LEFT JOIN users owner ON owner.id = o.owner_user_id "
          "WHERE m.organization_id = ? AND m.role = 'admin' AND m.status = 'active' AND "
          "m.user_id IS NOT NULL "
          "ORDER BY m.email = COALESCE(o.owner_email, owner.email) DESC, m.created_at, m.id "
          "LIMIT 1",
          organization_id),
      [](const db::Statement& row) { return row.text(0); });
}

std::vector<std::string> platform_administrator_emails(db::Connection& db) {
  std::vector<std::string> out;
  auto& rows =
      db.query("SELECT email FROM users WHERE role = 'superadmin' AND banned = 0 ORDER BY email");
  while (rows.step()) out.push_back(rows.text(0));
  return out;
}

}  // namespace vellumdesk::organization_admin
