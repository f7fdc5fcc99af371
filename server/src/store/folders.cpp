/*
 * Keeps the folder tree as rows that point to their parent, and follows parent_id up or down with
 * recursive queries. Reads that return folders select the same columns in one order, which
 * read_folder turns into a Folder by position. They are limited to an organisation, while updates
 * go by folder id alone, so the caller has to check ownership and is_protected() first.
 */
#include "store/folders.h"

#include <algorithm>

#include "core/crypto.h"

namespace vellumdesk::folders {
namespace {

constexpr const char* kColumns =
    "SELECT id, organization_id, parent_id, name, is_home, client_id, project_id, archived_at "
    "FROM folders ";

// Passes through archived folders as well, so archive_tree reaches what lies beneath them. UNION
// ALL keeps repeats, so the walk relies on parent links forming no cycle.
constexpr const char* kSubtree =
    "WITH RECURSIVE tree(id) AS (SELECT ? UNION ALL SELECT f.id FROM folders f JOIN tree t ON "
    "f.parent_id = t.id) ";

Folder read_folder(const db::Statement& row) {
  return Folder{
      row.text(0),    row.text(1),          row.optional_text(2), row.text(3),
      row.boolean(4), row.optional_text(5), row.optional_text(6), row.optional_integer(7)};
}

std::vector<Folder> read_all(db::Statement& rows) {
  std::vector<Folder> out;
  while (rows.step()) out.push_back(read_folder(rows));
  return out;
}

}  // namespace

std::string root_name_of(std::string record_name) {
  // Different records can end up with the same folder name: "A/B" and "A-B" both give "A-B".
  std::replace_if(
      record_name.begin(), record_name.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
  return record_name;
}

std::optional<Folder> find(db::Connection& db, const std::string& organization_id,
                           const std::string& folder_id) {
  return db::first_row(db.query(std::string(kColumns) + "WHERE organization_id = ? AND id = ?",
                                organization_id, folder_id),
                       read_folder);
}

std::optional<Folder> home(db::Connection& db, const std::string& organization_id) {
  return db::first_row(db.query(std::string(kColumns) + "WHERE organization_id = ? AND is_home = 1",
                                organization_id),
                       read_folder);
}

std::vector<Folder> children(db::Connection& db, const std::string& organization_id,
                             const std::string& parent_id) {
  return read_all(db.query(
      std::string(kColumns) + "WHERE organization_id = ? AND parent_id = ? AND archived_at IS NULL "
                              "ORDER BY name COLLATE NOCASE, id",
      organization_id, parent_id));
}

std::vector<Folder> ancestry(db::Connection& db, const std::string& organization_id,
                             const std::string& folder_id) {
  // Climbs from the folder at depth 0 until a parent_id is null; the depth limit ends the climb in
  // any case. For C inside B inside A the depths are 0, 1 and 2, and the descending order returns
  // A, B, C.
  auto& rows = db.query(
      "WITH RECURSIVE up(id, depth) AS (SELECT ?, 0 UNION ALL SELECT f.parent_id, up.depth + 1 "
      "FROM folders f JOIN up ON f.id = up.id WHERE f.parent_id IS NOT NULL AND up.depth < 256) "
      "SELECT f.id, f.organization_id, f.parent_id, f.name, f.is_home, f.client_id, f.project_id, "
      "f.archived_at FROM up JOIN folders f ON f.id = up.id WHERE f.organization_id = ? "
      "ORDER BY up.depth DESC",
      folder_id, organization_id);
  return read_all(rows);
}

std::vector<Folder> project_roots_of_client(db::Connection& db, const std::string& organization_id,
                                            const std::string& client_id) {
  // Goes by position in the tree: direct children of the folder with this client_id that carry a
  // project_id themselves. Only the child is tested for being archived.
  return read_all(db.query(
      "SELECT p.id, p.organization_id, p.parent_id, p.name, p.is_home, p.client_id, p.project_id, "
      "p.archived_at FROM folders p JOIN folders c ON p.parent_id = c.id "
      "WHERE c.organization_id = ? AND c.client_id = ? AND p.project_id IS NOT NULL "
      "AND p.archived_at IS NULL ORDER BY p.name COLLATE NOCASE, p.id",
      organization_id, client_id));
}

bool name_taken(db::Connection& db, const std::string& parent_id, const std::string& name,
                const std::string& except_id) {
  auto& row = db.query(
      "SELECT 1 FROM folders WHERE parent_id = ? AND name = ? AND id <> ? AND archived_at IS NULL",
      parent_id, name, except_id);
  return db::first_row(row, [](const db::Statement&) { return true; }).value_or(false);
}

Folder create(db::Connection& db, const std::string& organization_id, const std::string& parent_id,
              const std::string& name, const std::string& created_by, Millis now) {
  const std::string id = random_id();
  db.execute(
      "INSERT INTO folders (id, organization_id, parent_id, name, created_by, created_at, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      id, organization_id, parent_id, name, created_by, now, now);
  // Read back so that the result shows what the database holds for columns the insert leaves out.
  // The dereference relies on the row just written.
  return *find(db, organization_id, id);
}

void rename(db::Connection& db, const std::string& folder_id, const std::string& name, Millis now) {
  db.execute("UPDATE folders SET name = ?, updated_at = ? WHERE id = ?", name, now, folder_id);
}

// The new parent must not be the folder itself or lie beneath it, or a downward walk from it would
// not end.
void move(db::Connection& db, const std::string& folder_id, const std::string& parent_id,
          Millis now) {
  db.execute("UPDATE folders SET parent_id = ?, updated_at = ? WHERE id = ?", parent_id, now,
             folder_id);
}

void archive_tree(db::Connection& db, const std::string& folder_id, Millis now) {
  // Rows archived earlier are skipped and keep their old time. The folder id is bound first
  // because the WITH clause leads.
  db.execute(std::string(kSubtree) +
                 "UPDATE files SET archived_at = ?, updated_at = ? WHERE archived_at IS NULL AND "
                 "folder_id IN (SELECT id FROM tree)",
             folder_id, now, now);
  db.execute(std::string(kSubtree) +
                 "UPDATE folders SET archived_at = ?, updated_at = ? WHERE archived_at IS NULL AND "
                 "id IN (SELECT id FROM tree)",
             folder_id, now, now);
}

}  // namespace vellumdesk::folders
