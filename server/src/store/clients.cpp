/*
 * Reads and changes an organisation's clients, and keeps their folders in step with them. Reads
 * share one SELECT and one row reader, which join a client to its folder and to the asking user's
 * star. Renaming and removing touch both the client and its folders through several statements,
 * and no transaction is opened here.
 */
#include "store/clients.h"

#include "store/folder_trees.h"
#include "store/folders.h"

namespace vellumdesk::clients {
namespace {

// The star test holds the first placeholder, so callers bind user_id before the values of their
// own WHERE clause. A client without a folder still appears, with an empty folder_id; one with two
// folders carrying its client_id would appear twice.
constexpr const char* kViewSelect =
    "SELECT c.id, c.organization_id, c.name, COALESCE(f.id, ''), "
    "EXISTS (SELECT 1 FROM client_stars s WHERE s.client_id = c.id AND s.user_id = ?) "
    "FROM clients c LEFT JOIN folders f ON f.client_id = c.id ";

ClientView read_view(const db::Statement& row) {
  return ClientView{{row.text(0), row.text(1), row.text(2)}, row.text(3), row.boolean(4)};
}

}  // namespace

std::vector<ClientView> list(db::Connection& db, const std::string& organization_id,
                             const std::string& user_id,
                             const std::optional<std::string>& only_client_id) {
  std::vector<ClientView> out;
  // only_client_id is bound twice: once for the NULL test that switches the filter off, once for
  // the comparison. The id settles the order of clients whose names differ in case alone or not at
  // all.
  auto& rows = db.query(std::string(kViewSelect) +
                            "WHERE c.organization_id = ? AND (? IS NULL OR c.id = ?) "
                            "ORDER BY c.name COLLATE NOCASE, c.id",
                        user_id, organization_id, only_client_id, only_client_id);
  while (rows.step()) out.push_back(read_view(rows));
  return out;
}

std::optional<ClientView> find(db::Connection& db, const std::string& organization_id,
                               const std::string& client_id, const std::string& user_id) {
  return db::first_row(
      db.query(std::string(kViewSelect) + "WHERE c.organization_id = ? AND c.id = ?", user_id,
               organization_id, client_id),
      read_view);
}

std::vector<TeamMember> team_members(db::Connection& db, const std::string& client_id) {
  std::vector<TeamMember> out;
  // The account's name wins over the one on the membership. NULLIF turns an empty account name
  // into NULL so that COALESCE moves on to the next choice. The left join keeps memberships that
  // have no user.
  auto& rows = db.query(
      "SELECT m.id, COALESCE(NULLIF(u.name, ''), m.name, ''), m.email FROM memberships m "
      "LEFT JOIN users u ON u.id = m.user_id WHERE m.client_id = ? ORDER BY m.created_at, m.id",
      client_id);
  while (rows.step()) out.push_back({rows.text(0), rows.text(1), rows.text(2)});
  return out;
}

void rename(db::Connection& db, const std::string& client_id, const std::string& name, Millis now) {
  db.execute("UPDATE clients SET name = ?, updated_at = ? WHERE id = ?", name, now, client_id);
  // The folder's name comes from root_name_of, so it need not equal the client's name.
  db.execute("UPDATE folders SET name = ?, updated_at = ? WHERE client_id = ?",
             folders::root_name_of(name), now, client_id);
}

void remove(db::Connection& db, const std::string& organization_id, const std::string& client_id) {
  // Project folders live inside the client's folder; any moved elsewhere still go with it.
  std::vector<std::string> roots;
  // Reads the ids to the end before deleting, since the search relies on folder and project rows
  // that the deletions may take away. A folder and another nested in it can both be listed.
  auto& folders = db.query(
      "SELECT f.id FROM folders f LEFT JOIN projects p ON p.id = f.project_id "
      "WHERE f.client_id = ? OR p.client_id = ?",
      client_id, client_id);
  while (folders.step()) roots.push_back(folders.text(0));
  for (const auto& id : roots) folder_trees::delete_for_good(db, organization_id, id);
  // The client's row goes last, after the folders that refer to it.
  db.execute("DELETE FROM clients WHERE id = ? AND organization_id = ?", client_id,
             organization_id);
}

void star(db::Connection& db, const std::string& user_id, const std::string& client_id,
          Millis now) {
  // Starring again changes nothing, so the first created_at stays.
  db.execute(
      "INSERT INTO client_stars (user_id, client_id, created_at) VALUES (?, ?, ?) "
      "ON CONFLICT DO NOTHING",
      user_id, client_id, now);
}

void unstar(db::Connection& db, const std::string& user_id, const std::string& client_id) {
  db.execute("DELETE FROM client_stars WHERE user_id = ? AND client_id = ?", user_id, client_id);
}

}  // namespace vellumdesk::clients
