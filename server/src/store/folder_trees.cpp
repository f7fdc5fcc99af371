/*
 * Measures and deletes a whole folder subtree with a recursive walk that, having no archived_at
 * test, takes in archived folders, files and versions too.
 */
#include "store/folder_trees.h"

namespace vellumdesk::folder_trees {
namespace {

constexpr const char* kTree =
    "WITH RECURSIVE tree(id) AS (SELECT ? UNION ALL SELECT f.id FROM folders f JOIN tree t ON "
    "f.parent_id = t.id) ";

}  // namespace

std::int64_t stored_bytes(db::Connection& db, const std::string& root_folder_id) {
  auto& row = db.query(std::string(kTree) +
                           "SELECT COALESCE(SUM(v.size_bytes), 0) FROM file_versions v JOIN files "
                           "f ON f.id = v.file_id WHERE f.folder_id IN (SELECT id FROM tree)",
                       root_folder_id);
  return db::first_row(row, [](const db::Statement& r) { return r.integer(0); }).value_or(0);
}

void delete_for_good(db::Connection& db, const std::string& organization_id,
                     const std::string& root_folder_id) {
  // Has to come first: once the folder rows are gone, the walk finds no files and the sum is 0.
  const std::int64_t freed = stored_bytes(db, root_folder_id);
  // Subfolders, files, versions and everything hanging off them follow by ON DELETE CASCADE.
  db.execute("DELETE FROM folders WHERE id = ? AND organization_id = ?", root_folder_id,
             organization_id);
  // MAX keeps the counter from going below zero: usage 100 with 150 freed gives 0, not -50.
  db.execute(
      "UPDATE organizations SET storage_usage_bytes = MAX(0, storage_usage_bytes - ?) WHERE id = ?",
      freed, organization_id);
}

}  // namespace vellumdesk::folder_trees
