/*
 * SQL access to files and their versions. Reads of files share one SELECT that joins each file to
 * its newest active version the viewer may see; each function adds its own condition, the
 * visibility clause and, for lists, an order, and rows are turned into structs by column position.
 * The placeholders are spread over those pieces, so values must be bound in the order the pieces
 * are joined. Updates find their row by id alone, so ownership has to be settled before the call.
 * Nothing here opens a transaction itself; callers that need several steps to succeed together
 * must provide one.
 */
#include "store/files.h"

#include "store/storage_usage.h"

namespace vellumdesk::files {
namespace {

// The file with its current version. The first value bound is 1 for a client viewer, who sees
// only versions their side uploaded or that were shared with them.
constexpr const char* kSelectFile =
    "SELECT f.id, f.organization_id, COALESCE(f.folder_id, ''), f.name, f.created_by, "
    "COALESCE(NULLIF(u.name, ''), u.email, ''), f.uploaded_by_role, f.archived_at, f.created_at, "
    "f.updated_at, v.id, COALESCE(v.mime_type, f.mime_type), COALESCE(v.size_bytes, 0), "
    "v.share_status, v.review_decision "
    "FROM files f LEFT JOIN users u ON u.id = f.created_by "
    "LEFT JOIN file_versions v ON v.id = (SELECT x.id FROM file_versions x WHERE x.file_id = f.id "
    "  AND x.archived_at IS NULL AND (? = 0 OR x.uploader_role = 'client' "
    "  OR x.share_status IN ('shared', 'shared_for_review')) "
    "  ORDER BY x.version_number DESC LIMIT 1) ";

// Follows a WHERE condition, hence the leading AND, and takes the client flag a second time, bound
// last. The agency also gets files with no active version, shown without a version id and with
// size 0. A client gets a file only when the join found a version. With agency version 2 shared
// and version 3 a draft, the agency sees 3 as current and a client sees 2.
constexpr const char* kVisible = " AND f.archived_at IS NULL AND (? = 0 OR v.id IS NOT NULL)";
// NOCASE folds ASCII letters only; the id gives equal names a fixed order.
constexpr const char* kByName = " ORDER BY f.name COLLATE NOCASE, f.id";
constexpr const char* kNewestFirst = " ORDER BY f.created_at DESC, f.id";

// The join supplies the organisation, which find_version filters on. Archived files and versions
// are not left out here.
constexpr const char* kSelectVersion =
    "SELECT v.id, v.file_id, f.organization_id, v.version_number, v.name, v.mime_type, "
    "v.size_bytes, v.storage_key, v.uploaded_by, v.uploader_role, v.share_status, "
    "v.share_intent, v.review_decision, v.archived_at, v.created_at "
    "FROM file_versions v JOIN files f ON f.id = v.file_id ";

// The archived_at test covers children only: the starting folder counts even when archived, and
// the walk stops at an archived subfolder, so an active folder beneath one is not reached.
constexpr const char* kSubtree =
    "WITH RECURSIVE tree(id) AS (SELECT ? UNION ALL SELECT c.id FROM folders c JOIN tree t ON "
    "c.parent_id = t.id WHERE c.archived_at IS NULL) ";

// With 0 the `? = 0 OR ...` tests hold at once, which switches the client filter off.
int client_flag(Viewer viewer) { return viewer == Viewer::client ? 1 : 0; }

// Positions follow kSelectFile and values follow File's member order, so a new column has to be
// placed alike in all three. Columns 10, 13 and 14 are null when no version matched.
File read_file(const db::Statement& row) {
  return File{
      row.text(0),          row.text(1),           row.text(2),           row.text(3),
      row.optional_text(4), row.text(5),           row.text(6),           row.optional_integer(7),
      row.integer(8),       row.integer(9),        row.optional_text(10), row.text(11),
      row.integer(12),      row.optional_text(13), row.optional_text(14)};
}

std::vector<File> read_files(db::Statement& rows) {
  std::vector<File> out;
  while (rows.step()) out.push_back(read_file(rows));
  return out;
}

// Tied in the same way to the column order of kSelectVersion and the member order of Version.
Version read_version(const db::Statement& row) {
  return Version{row.text(0),           row.text(1),
                 row.text(2),           row.integer(3),
                 row.text(4),           row.text(5),
                 row.integer(6),        row.text(7),
                 row.optional_text(8),  row.text(9),
                 row.optional_text(10), row.optional_text(11),
                 row.optional_text(12), row.optional_integer(13),
                 row.integer(14)};
}

}  // namespace

std::optional<File> find(db::Connection& db, const std::string& organization_id,
                         const std::string& file_id, Viewer viewer) {
  const int flag = client_flag(viewer);
  // Bound in text order: the flag for the version subquery, the two WHERE values, then the flag
  // again for kVisible.
  return db::first_row(
      db.query(std::string(kSelectFile) + "WHERE f.organization_id = ? AND f.id = ?" + kVisible,
               flag, organization_id, file_id, flag),
      read_file);
}

std::vector<File> in_folder(db::Connection& db, const std::string& organization_id,
                            const std::string& folder_id, Viewer viewer) {
  const int flag = client_flag(viewer);
  return read_files(db.query(std::string(kSelectFile) +
                                 "WHERE f.organization_id = ? AND f.folder_id = ?" + kVisible +
                                 kByName,
                             flag, organization_id, folder_id, flag));
}

std::vector<File> under_folder(db::Connection& db, const std::string& organization_id,
                               const std::string& folder_id, Viewer viewer) {
  const int flag = client_flag(viewer);
  // The folder id goes before the flag here because the WITH clause opens the statement.
  return read_files(db.query(std::string(kSubtree) + kSelectFile +
                                 "WHERE f.organization_id = ? AND f.folder_id IN "
                                 "(SELECT id FROM tree)" +
                                 kVisible + kByName,
                             folder_id, flag, organization_id, flag));
}

std::vector<File> all_active(db::Connection& db, const std::string& organization_id) {
  // The inner join drops files whose own folder is archived and files with no folder, which
  // kVisible alone would let through. Folders further up are not tested. The literal 0 stands for
  // the agency's view.
  return read_files(db.query(std::string(kSelectFile) +
                                 "JOIN folders d ON d.id = f.folder_id AND d.archived_at IS NULL "
                                 "WHERE f.organization_id = ?" +
                                 kVisible + kByName,
                             0, organization_id, 0));
}

std::vector<File> created_by(db::Connection& db, const std::string& organization_id,
                             const std::string& user_id,
                             const std::optional<std::string>& uploaded_by_role) {
  // The role is bound twice: once to ask whether a filter was given at all, once to compare.
  // Without a role the first test holds and files from both sides come back.
  return read_files(db.query(std::string(kSelectFile) +
                                 "WHERE f.organization_id = ? AND f.created_by = ? "
                                 "AND (? IS NULL OR f.uploaded_by_role = ?)" +
                                 kVisible + kNewestFirst,
                             0, organization_id, user_id, uploaded_by_role, uploaded_by_role, 0));
}

std::vector<File> client_uploads(db::Connection& db, const std::string& organization_id) {
  return read_files(db.query(std::string(kSelectFile) +
                                 "WHERE f.organization_id = ? AND f.uploaded_by_role = 'client'" +
                                 kVisible + kNewestFirst,
                             0, organization_id, 0));
}

// The organisation plays no part, so an id taken by any of them counts.
bool exists(db::Connection& db, const std::string& file_id) {
  auto& row = db.query("SELECT 1 FROM files WHERE id = ?", file_id);
  return db::first_row(row, [](const db::Statement&) { return true; }).value_or(false);
}

// Names clash only within one side: a client file and an agency file in the same folder may share
// a name. except_id lets a file be left out of its own check.
bool name_in_use(db::Connection& db, const std::string& folder_id, const std::string& name,
                 const std::string& uploaded_by_role, const std::string& except_id) {
  auto& row = db.query(
      "SELECT 1 FROM files WHERE folder_id = ? AND name = ? AND uploaded_by_role = ? AND id <> ? "
      "AND archived_at IS NULL",
      folder_id, name, uploaded_by_role, except_id);
  return db::first_row(row, [](const db::Statement&) { return true; }).value_or(false);
}

// Adds the files row only. Until insert_version follows, the agency sees the file with this type
// and size 0, and a client does not see it.
void insert_file(db::Connection& db, const NewFile& file, Millis now) {
  db.execute(
      "INSERT INTO files (id, organization_id, folder_id, name, mime_type, created_by, "
      "uploaded_by_role, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      file.id, file.organization_id, file.folder_id, file.name, file.mime_type, file.created_by,
      file.uploaded_by_role, now, now);
}

void rename(db::Connection& db, const std::string& file_id, const std::string& name, Millis now) {
  db.execute("UPDATE files SET name = ?, updated_at = ? WHERE id = ?", name, now, file_id);
}

void move(db::Connection& db, const std::string& file_id, const std::string& folder_id,
          Millis now) {
  db.execute("UPDATE files SET folder_id = ?, updated_at = ? WHERE id = ?", folder_id, now,
             file_id);
}

// Marks the file row alone; its versions keep their own archived_at. A repeated call overwrites
// the earlier time.
void archive(db::Connection& db, const std::string& file_id, Millis now) {
  db.execute("UPDATE files SET archived_at = ?, updated_at = ? WHERE id = ?", now, now, file_id);
}

std::vector<std::string> delete_for_good(db::Connection& db, const std::string& organization_id,
                                         const std::string& file_id) {
  std::vector<std::string> keys;
  std::int64_t freed = 0;
  // Keys and sizes must be read before the DELETE, as the version rows go with the file. Archived
  // versions count too: versions of 300 and 200 bytes, one of them archived, give two keys and a
  // change of -500.
  auto& rows =
      db.query("SELECT storage_key, size_bytes FROM file_versions WHERE file_id = ?", file_id);
  while (rows.step()) {
    keys.push_back(rows.text(0));
    freed += rows.integer(1);
  }
  db.execute("DELETE FROM files WHERE id = ? AND organization_id = ?", file_id, organization_id);
  storage_usage::add(db, organization_id, -freed);
  // Only database rows have been removed by now; the stored bytes behind these keys are left to
  // the caller.
  return keys;
}

// Archived versions are included, unlike in the choice of a current version; archived_at tells
// them apart.
std::vector<Version> versions(db::Connection& db, const std::string& file_id, Viewer viewer) {
  auto& rows = db.query(std::string(kSelectVersion) +
                            "WHERE v.file_id = ? AND (? = 0 OR v.uploader_role = 'client' OR "
                            "v.share_status IN ('shared', 'shared_for_review')) "
                            "ORDER BY v.version_number DESC",
                        file_id, client_flag(viewer));
  std::vector<Version> out;
  while (rows.step()) out.push_back(read_version(rows));
  return out;
}

// Takes no viewer and also returns drafts and archived versions; visible_to_client is the test to
// add when the result is meant for a client.
std::optional<Version> find_version(db::Connection& db, const std::string& organization_id,
                                    const std::string& version_id) {
  return db::first_row(
      db.query(std::string(kSelectVersion) + "WHERE f.organization_id = ? AND v.id = ?",
               organization_id, version_id),
      read_version);
}

// The key alone selects the row; the result carries organization_id for a caller that has to
// compare it.
std::optional<Version> find_version_by_storage_key(db::Connection& db,
                                                   const std::string& storage_key) {
  return db::first_row(
      db.query(std::string(kSelectVersion) + "WHERE v.storage_key = ?", storage_key), read_version);
}

// The same rule as the SQL in kSelectFile and versions; the three must change together or listings
// and single lookups would disagree. A missing share_status equals neither string, so an agency
// version without one stays hidden.
bool visible_to_client(const Version& version) {
  return version.uploader_role == "client" || version.share_status == "shared" ||
         version.share_status == "shared_for_review";
}

void insert_version(db::Connection& db, const NewVersion& version, Millis now) {
  const bool agency = version.uploader_role != "client";
  // MAX without GROUP BY yields one row even when nothing matches, so a first version gets 0 + 1 =
  // 1. Archived versions count as well: with 1 to 3 present and 3 archived, the next is 4. file_id
  // is bound again at the end for the WHERE.
  db.execute(
      "INSERT INTO file_versions (id, file_id, version_number, name, mime_type, size_bytes, "
      "storage_key, uploaded_by, uploader_role, share_status, created_at) "
      "SELECT ?, ?, COALESCE(MAX(version_number), 0) + 1, ?, ?, ?, ?, ?, ?, ?, ? "
      "FROM file_versions WHERE file_id = ?",
      version.id, version.file_id, version.name, version.mime_type, version.size_bytes,
      version.storage_key, version.uploaded_by, version.uploader_role,
      agency ? std::optional<std::string>("draft") : std::nullopt, now, version.file_id);
  // kSelectFile falls back to this type when it finds no version for the viewer.
  db.execute("UPDATE files SET mime_type = ?, updated_at = ? WHERE id = ?", version.mime_type, now,
             version.file_id);
}

// No current version is stored anywhere here, so the next read simply picks the highest active
// number that is left.
void archive_version(db::Connection& db, const std::string& version_id, Millis now) {
  db.execute("UPDATE file_versions SET archived_at = ? WHERE id = ?", now, version_id);
}

void set_shared(db::Connection& db, const std::string& version_id, const std::string& status,
                const std::string& intent, const std::optional<std::string>& review_decision,
                const std::string& shared_by, Millis now) {
  // review_decision is bound three times: as the new value and as the test in both CASE terms. A
  // null one clears the time and person of an earlier decision; any other value leaves those two
  // as they were.
  db.execute(
      "UPDATE file_versions SET share_status = ?, share_intent = ?, review_decision = ?, "
      "review_decided_at = CASE WHEN ? IS NULL THEN NULL ELSE review_decided_at END, "
      "review_decided_by = CASE WHEN ? IS NULL THEN NULL ELSE review_decided_by END, "
      "shared_at = ?, shared_by = ? WHERE id = ?",
      status, intent, review_decision, review_decision, review_decision, now, shared_by,
      version_id);
}

// Clears the sharing and the decision together, so that no review result outlasts the share it
// belonged to.
void set_draft(db::Connection& db, const std::string& version_id) {
  db.execute(
      "UPDATE file_versions SET share_status = 'draft', share_intent = NULL, shared_at = NULL, "
      "shared_by = NULL, review_decision = NULL, review_decided_at = NULL, "
      "review_decided_by = NULL WHERE id = ?",
      version_id);
}

// Decision, time and person change in one statement and stay in step. share_status is left alone,
// so visibility does not change.
void set_review_decision(db::Connection& db, const std::string& version_id,
                         const std::string& decision, const std::string& decided_by, Millis now) {
  db.execute(
      "UPDATE file_versions SET review_decision = ?, review_decided_at = ?, review_decided_by = ? "
      "WHERE id = ?",
      decision, now, decided_by, version_id);
}

std::vector<ShareTarget> shareable_under(db::Connection& db, const std::string& organization_id,
                                         const std::string& folder_id) {
  std::vector<ShareTarget> out;
  // Read as the agency so that drafts not yet shared are found; a client's view would leave them
  // out.
  for (const auto& file : under_folder(db, organization_id, folder_id, Viewer::agency)) {
    // The second test also protects the dereference below: a file whose versions are all archived
    // has no current one.
    if (file.uploaded_by_role == "client" || !file.current_version_id) continue;
    out.push_back({file.id, *file.current_version_id, file.name});
  }
  return out;
}

}  // namespace vellumdesk::files
