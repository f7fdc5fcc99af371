/*
 * Stores comment threads on file versions, the comments in them, and when users read them. Queries
 * are assembled from shared SELECT texts, with matching row readers that pick columns by position.
 * The two lookups that take an organisation id reach it through the version and its file; the
 * other functions work on the bare ids they are given, so checking access is left to their
 * callers. Writes that take several statements open no transaction here.
 */
#include "store/comments.h"

#include "core/crypto.h"

namespace vellumdesk::comments {
namespace {

// The column order is a contract with read_thread, which reads by index. The text ends after the
// FROM clause so that a WHERE or further joins can follow.
constexpr const char* kSelectThread =
    "SELECT t.id, t.file_version_id, t.kind, t.page, t.x_percent, t.y_percent, t.timestamp_ms, "
    "t.resolved_at, t.created_by, t.created_at FROM comment_threads t ";

// Goes after a SELECT in which comment_threads is already joined as t. It brings its own WHERE, so
// further conditions start with AND, and its organisation id is bound before their values.
constexpr const char* kInOrganization =
    "JOIN file_versions v ON v.id = t.file_version_id JOIN files f ON f.id = v.file_id "
    "WHERE f.organization_id = ? ";

// The column order must match read_comment. The left join keeps comments whose author has no user
// row, with an empty name; an author with an empty name is shown by email.
constexpr const char* kSelectComment =
    "SELECT c.id, c.thread_id, c.author_id, COALESCE(NULLIF(u.name, ''), u.email, ''), c.body, "
    "c.share_note_at, c.edited_at, c.created_at FROM comments c "
    "LEFT JOIN users u ON u.id = c.author_id ";

// Keeps NULL apart from 0, which is a real position at the left or top edge.
std::optional<double> optional_real(const db::Statement& row, int column) {
  if (row.is_null(column)) return std::nullopt;
  return row.real(column);
}

Thread read_thread(const db::Statement& row) {
  return Thread{row.text(0),
                row.text(1),
                row.text(2),
                row.optional_integer(3),
                optional_real(row, 4),
                optional_real(row, 5),
                row.optional_integer(6),
                row.optional_integer(7),
                row.optional_text(8),
                row.integer(9)};
}

Comment read_comment(const db::Statement& row) {
  return Comment{row.text(0),
                 row.text(1),
                 row.optional_text(2),
                 row.text(3),
                 row.text(4),
                 row.optional_integer(5),
                 row.optional_integer(6),
                 row.integer(7)};
}

}  // namespace

std::vector<Thread> threads_of_version(db::Connection& db, const std::string& version_id) {
  std::vector<Thread> out;
  // The comparison with 'pin' yields 0 or 1, which puts the general thread ahead of the pins.
  // Missing places count as 0, so image pins without a page sort by height, then by distance from
  // the left, and recording pins by timestamp. The rowid settles threads made in the same
  // millisecond.
  auto& rows = db.query(std::string(kSelectThread) +
                            "WHERE t.file_version_id = ? ORDER BY t.kind = 'pin', "
                            "COALESCE(t.page, 0), COALESCE(t.timestamp_ms, 0), "
                            "COALESCE(t.y_percent, 0), COALESCE(t.x_percent, 0), t.created_at, "
                            "t.rowid",
                        version_id);
  while (rows.step()) out.push_back(read_thread(rows));
  return out;
}

std::vector<Comment> comments_of_version(db::Connection& db, const std::string& version_id) {
  std::vector<Comment> out;
  // Sorted by time across the whole version, not grouped by thread; a caller that wants groups
  // splits them by thread_id and keeps the order within each.
  auto& rows = db.query(std::string(kSelectComment) +
                            "JOIN comment_threads t ON t.id = c.thread_id "
                            "WHERE t.file_version_id = ? ORDER BY c.created_at, c.rowid",
                        version_id);
  while (rows.step()) out.push_back(read_comment(rows));
  return out;
}

std::optional<Thread> find_thread(db::Connection& db, const std::string& organization_id,
                                  const std::string& thread_id) {
  // A thread in another organisation gives the same empty result as an unknown id.
  return db::first_row(db.query(std::string(kSelectThread) + kInOrganization + "AND t.id = ?",
                                organization_id, thread_id),
                       read_thread);
}

std::optional<Thread> general_thread(db::Connection& db, const std::string& version_id) {
  return db::first_row(
      db.query(std::string(kSelectThread) + "WHERE t.file_version_id = ? AND t.kind = 'general'",
               version_id),
      read_thread);
}

std::optional<Comment> find_comment(db::Connection& db, const std::string& organization_id,
                                    const std::string& comment_id) {
  // The join to comment_threads has to come before kInOrganization, whose own joins start from t.
  return db::first_row(
      db.query(std::string(kSelectComment) + "JOIN comment_threads t ON t.id = c.thread_id " +
                   kInOrganization + "AND c.id = ?",
               organization_id, comment_id),
      read_comment);
}

std::optional<std::string> opening_comment_id(db::Connection& db, const std::string& thread_id) {
  // Uses the same order as comments_of_version, so the opening comment is also the first of its
  // thread in that list. Empty when the thread has no comments; if the opening one is deleted, the
  // next takes its place.
  return db::first_row(
      db.query("SELECT id FROM comments WHERE thread_id = ? ORDER BY created_at, rowid LIMIT 1",
               thread_id),
      [](const db::Statement& row) { return row.text(0); });
}

bool takes_part(db::Connection& db, const std::string& thread_id, const std::string& user_id) {
  // Either half of the union is enough, and LIMIT 1 stops at the first match. No row at all
  // becomes false.
  return db::first_row(db.query("SELECT 1 FROM comment_threads WHERE id = ? AND created_by = ? "
                                "UNION ALL SELECT 1 FROM comments WHERE thread_id = ? AND "
                                "author_id = ? LIMIT 1",
                                thread_id, user_id, thread_id, user_id),
                       [](const db::Statement&) { return true; })
      .value_or(false);
}

bool client_commented_since_share(db::Connection& db, const std::string& version_id) {
  // The author's role is looked up in the organisation that owns the file, so being a client of
  // some other organisation doesn't count. A version with no shared_at compares against 0, which
  // lets any client comment count. The bound is inclusive: with shared_at 5000, a comment made at
  // 5000 counts and one at 4999 doesn't.
  return db::first_row(
             db.query("SELECT 1 FROM comments c JOIN comment_threads t ON t.id = c.thread_id "
                      "JOIN file_versions v ON v.id = t.file_version_id "
                      "JOIN files f ON f.id = v.file_id "
                      "JOIN memberships m ON m.user_id = c.author_id "
                      "AND m.organization_id = f.organization_id AND m.role = 'client' "
                      "WHERE v.id = ? AND c.share_note_at IS NULL "
                      "AND c.created_at >= COALESCE(v.shared_at, 0) LIMIT 1",
                      version_id),
             [](const db::Statement&) { return true; })
      .value_or(false);
}

void insert_thread(db::Connection& db, const NewThread& thread, Millis now) {
  // Place fields left empty are stored as NULL, and a new thread starts unresolved because
  // resolved_at isn't set.
  db.execute(
      "INSERT INTO comment_threads (id, file_version_id, kind, page, x_percent, y_percent, "
      "timestamp_ms, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      thread.id, thread.file_version_id, thread.kind, thread.page, thread.x_percent,
      thread.y_percent, thread.timestamp_ms, thread.created_by, now);
}

Thread general_thread_or_new(db::Connection& db, const std::string& version_id,
                             const std::string& user_id, Millis now) {
  if (auto found = general_thread(db, version_id)) return *found;
  // The four empty values are page, x, y and timestamp: a general thread has no place.
  insert_thread(db, {random_id(), version_id, "general", {}, {}, {}, {}, user_id}, now);
  // Reads the row back so that new and existing threads are returned in the same form. This counts
  // on the insert above having succeeded, as the result is dereferenced unchecked.
  return *general_thread(db, version_id);
}

void insert_comment(db::Connection& db, const NewComment& comment, Millis now) {
  // A share note carries its creation time in share_note_at too; other comments hold NULL there,
  // which is how client_commented_since_share tells them apart.
  db.execute(
      "INSERT INTO comments (id, thread_id, author_id, body, share_note_at, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      comment.id, comment.thread_id, comment.author_id, comment.body,
      comment.share_note ? std::optional<Millis>(now) : std::nullopt, now);
}

void edit_comment(db::Connection& db, const std::string& comment_id, const std::string& body,
                  Millis now) {
  // created_at stays as it was, so an edit doesn't move the comment in its thread.
  db.execute("UPDATE comments SET body = ?, edited_at = ? WHERE id = ?", body, now, comment_id);
}

void delete_comment(db::Connection& db, const std::string& comment_id) {
  // The thread remains, even when this was its last comment; delete_thread removes both.
  db.execute("DELETE FROM comments WHERE id = ?", comment_id);
}

void delete_thread(db::Connection& db, const std::string& thread_id) {
  // Rows that refer to the thread go first, so that none is left pointing at a missing one.
  db.execute("DELETE FROM comments WHERE thread_id = ?", thread_id);
  db.execute("DELETE FROM thread_reads WHERE thread_id = ?", thread_id);
  db.execute("DELETE FROM comment_threads WHERE id = ?", thread_id);
}

void resolve(db::Connection& db, const std::string& thread_id, const std::string& user_id,
             Millis now) {
  // Resolving a resolved thread changes nothing: the first user and time stand until reopen clears
  // them.
  db.execute(
      "UPDATE comment_threads SET resolved_at = ?, resolved_by = ? WHERE id = ? AND resolved_at "
      "IS NULL",
      now, user_id, thread_id);
}

void reopen(db::Connection& db, const std::string& thread_id) {
  // Both columns are cleared together; a NULL resolved_at is what lets resolve work again.
  db.execute("UPDATE comment_threads SET resolved_at = NULL, resolved_by = NULL WHERE id = ?",
             thread_id);
}

void mark_read(db::Connection& db, const std::string& thread_id, const std::string& user_id,
               Millis now) {
  // One row per thread and user: reading again moves read_at forward instead of adding a row.
  db.execute(
      "INSERT INTO thread_reads (thread_id, user_id, read_at) VALUES (?, ?, ?) "
      "ON CONFLICT (thread_id, user_id) DO UPDATE SET read_at = excluded.read_at",
      thread_id, user_id, now);
}

}  // namespace vellumdesk::comments
