/*
 * Keeps each project in step with its top folder, the folders row whose project_id points at it.
 * Every read goes through one SELECT that joins the client's name, finds the top folder and counts
 * the files beneath it; the callers add only their filter and order. Creating writes the project
 * row before the folder that refers to it, renaming updates both rows, and removing takes the
 * folder tree away before the project row.
 */
#include "store/projects.h"

#include "core/crypto.h"
#include "store/folder_trees.h"
#include "store/folders.h"

namespace vellumdesk::projects {
namespace {

// The recursive part pairs each top folder with itself and every folder below it: with B inside A
// and C inside B it yields (A,A), (A,B), (A,C), so a file in C counts towards A. It relies on
// parent_id chains having no loop. Its own placeholder comes first, so callers bind the
// organisation before their filter values. A project without a top folder still appears, with an
// empty folder_id and a count of 0.
constexpr const char* kSelect =
    "WITH RECURSIVE tree(root, id) AS ("
    "  SELECT f.id, f.id FROM folders f WHERE f.project_id IS NOT NULL AND f.organization_id = ?"
    "  UNION ALL SELECT t.root, c.id FROM folders c JOIN tree t ON c.parent_id = t.id) "
    "SELECT p.id, p.organization_id, p.client_id, c.name, COALESCE(pf.id, ''), p.name, "
    "p.archived_at, p.last_activity_at, "
    "(SELECT COUNT(*) FROM files x JOIN tree t ON x.folder_id = t.id "
    " WHERE t.root = pf.id AND x.archived_at IS NULL) "
    "FROM projects p JOIN clients c ON c.id = p.client_id "
    "LEFT JOIN folders pf ON pf.project_id = p.id ";

// The id settles ties, so projects with equal times keep the same order between reads.
constexpr const char* kNewestFirst = " ORDER BY p.last_activity_at DESC, p.created_at DESC, p.id";

// Reads by position: the columns of kSelect and the fields of Project must stay in the same order.
Project read_project(const db::Statement& row) {
  return Project{row.text(0),
                 row.text(1),
                 row.text(2),
                 row.text(3),
                 row.text(4),
                 row.text(5),
                 row.optional_integer(6),
                 row.integer(7),
                 row.integer(8)};
}

std::vector<Project> read_all(db::Statement& rows) {
  std::vector<Project> out;
  while (rows.step()) out.push_back(read_project(rows));
  return out;
}

}  // namespace

std::vector<Project> list_for_client(db::Connection& db, const std::string& organization_id,
                                     const std::string& client_id) {
  // The organisation is bound twice, first for the folder tree in kSelect and then for this
  // filter.
  return read_all(db.query(
      std::string(kSelect) + "WHERE p.organization_id = ? AND p.client_id = ?" + kNewestFirst,
      organization_id, organization_id, client_id));
}

std::vector<Project> list_active(db::Connection& db, const std::string& organization_id,
                                 const std::optional<std::string>& only_client_id) {
  // The client is bound twice too: a null makes the first test true and switches the filter off,
  // otherwise the second compares it.
  return read_all(db.query(std::string(kSelect) +
                               "WHERE p.organization_id = ? AND p.archived_at IS NULL "
                               "AND (? IS NULL OR p.client_id = ?)" +
                               kNewestFirst,
                           organization_id, organization_id, only_client_id, only_client_id));
}

std::optional<Project> find(db::Connection& db, const std::string& organization_id,
                            const std::string& project_id) {
  return db::first_row(db.query(std::string(kSelect) + "WHERE p.organization_id = ? AND p.id = ?",
                                organization_id, organization_id, project_id),
                       read_project);
}

Project create(db::Connection& db, const std::string& organization_id, const std::string& client_id,
               const std::string& name, const std::string& created_by, Millis now) {
  const std::string id = random_id();
  db.execute(
      "INSERT INTO projects (id, organization_id, client_id, name, last_activity_at, created_by, "
      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      id, organization_id, client_id, name, now, created_by, now, now);
  // The parent is looked up in the same statement: the client's own folder supplies the id. If the
  // client has no folder, the SELECT yields no row and no top folder is inserted.
  db.execute(
      "INSERT INTO folders (id, organization_id, parent_id, name, project_id, created_by, "
      "created_at, updated_at) SELECT ?, ?, id, ?, ?, ?, ?, ? FROM folders WHERE client_id = ?",
      random_id(), organization_id, folders::root_name_of(name), id, created_by, now, now,
      client_id);
  // Read back to fill in the client's name, the folder id and the count. The dereference needs the
  // client row to exist, because kSelect joins clients.
  return *find(db, organization_id, id);
}

void rename(db::Connection& db, const std::string& project_id, const std::string& name,
            Millis now) {
  db.execute("UPDATE projects SET name = ?, updated_at = ? WHERE id = ?", name, now, project_id);
  // Uses the same root_name_of as create, so the folder's name may differ from the project's.
  db.execute("UPDATE folders SET name = ?, updated_at = ? WHERE project_id = ?",
             folders::root_name_of(name), now, project_id);
}

void set_archived(db::Connection& db, const std::string& project_id,
                  std::optional<Millis> archived_at, Millis now) {
  db.execute("UPDATE projects SET archived_at = ?, updated_at = ? WHERE id = ?", archived_at, now,
             project_id);
}

void remove(db::Connection& db, const Project& project) {
  // The folder id comes from the caller's Project, not from a fresh read; an empty one means there
  // is no tree to delete.
  if (!project.folder_id.empty()) {
    folder_trees::delete_for_good(db, project.organization_id, project.folder_id);
  }
  db.execute("DELETE FROM projects WHERE id = ?", project.id);
}

void star(db::Connection& db, const std::string& user_id, const std::string& project_id,
          Millis now) {
  // Starring again leaves the existing row and its created_at as they were.
  db.execute(
      "INSERT INTO project_stars (user_id, project_id, created_at) VALUES (?, ?, ?) "
      "ON CONFLICT DO NOTHING",
      user_id, project_id, now);
}

void unstar(db::Connection& db, const std::string& user_id, const std::string& project_id) {
  db.execute("DELETE FROM project_stars WHERE user_id = ? AND project_id = ?", user_id, project_id);
}

}  // namespace vellumdesk::projects
