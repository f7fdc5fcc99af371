/*
 * Keeps one check per file version and moves it through its states: queue stores it as pending,
 * claim_next makes the longest waiting one running, and finish or fail ends it. requeue_failed
 * sends a failed check back to pending, and fail_unfinished fails those left running. The findings
 * hang on the check's id and are replaced as a whole by finish. finish and fail go by that id and
 * do not look at the status, so they are meant for a check that claim_next has handed out.
 */
#include "store/preflight_checks.h"

#include "core/crypto.h"

namespace vellumdesk::preflight_checks {
namespace {

constexpr const char* kSelectCheck =
    "SELECT id, file_version_id, status, partial_reason, language FROM preflight_results ";
constexpr const char* kSelectFinding =
    "SELECT id, preflight_result_id, kind, quote, page, offset_in_page, source, carried_forward, "
    "position_rects, resolved_at, resolved_by FROM preflight_findings ";

Check read_check(const db::Statement& row) {
  return {row.text(0), row.text(1), row.text(2), row.optional_text(3), row.optional_text(4)};
}

// Reads by position, in the order of kSelectFinding. find_finding repeats these eleven columns and
// appends its own after them.
Finding read_finding(const db::Statement& row) {
  return {row.text(0),
          row.text(1),
          row.text(2),
          row.text(3),
          row.optional_integer(4),
          row.optional_integer(5),
          row.text(6),
          row.boolean(7),
          row.text(8),
          row.optional_integer(9),
          row.optional_text(10)};
}

}  // namespace

std::optional<Check> of_version(db::Connection& db, const std::string& version_id) {
  return db::first_row(
      db.query(std::string(kSelectCheck) + "WHERE file_version_id = ?", version_id), read_check);
}

std::vector<Finding> findings(db::Connection& db, const std::string& check_id) {
  auto& rows = db.query(
      std::string(kSelectFinding) + "WHERE preflight_result_id = ? ORDER BY ordinal", check_id);
  std::vector<Finding> out;
  while (rows.step()) out.push_back(read_finding(rows));
  return out;
}

bool queue(db::Connection& db, const std::string& version_id, const std::string& requested_by,
           Millis now) {
  // A version that already has a check keeps it, whatever its status: the insert does nothing,
  // changes() is 0 and the answer is false. A failed check goes through requeue_failed instead.
  db.execute(
      "INSERT INTO preflight_results (id, file_version_id, status, requested_by, queued_at, "
      "created_at, updated_at) VALUES (?, ?, 'pending', ?, ?, ?, ?) "
      "ON CONFLICT (file_version_id) DO NOTHING",
      random_id(), version_id, requested_by, now, now, now);
  return db.changes() == 1;
}

bool requeue_failed(db::Connection& db, const std::string& version_id, Millis now) {
  db::Transaction transaction(db);
  // The row is used again and keeps its id; the new queued_at puts it behind those already
  // waiting.
  db.execute(
      "UPDATE preflight_results SET status = 'pending', partial_reason = NULL, failure = NULL, "
      "queued_at = ?, updated_at = ?, started_at = NULL, finished_at = NULL "
      "WHERE file_version_id = ? AND status = 'failed'",
      now, now, version_id);
  // The version has no failed check, so this leaves before the commit with nothing changed.
  if (db.changes() != 1) return false;
  db.execute(
      "DELETE FROM preflight_findings WHERE preflight_result_id = "
      "(SELECT id FROM preflight_results WHERE file_version_id = ?)",
      version_id);
  transaction.commit();
  return true;
}

std::optional<Subject> subject_of(db::Connection& db, const std::string& version_id) {
  return db::first_row(
      db.query("SELECT mime_type, size_bytes, storage_key FROM file_versions WHERE id = ?",
               version_id),
      [](const db::Statement& row) {
        return Subject{row.text(0), row.integer(1), row.text(2)};
      });
}

std::optional<Check> claim_next(db::Connection& db, Millis now) {
  // Choosing and marking are one statement, so two callers cannot get the same check. Of two
  // queued at 100 and 200 the first goes out; equal times go by id. With none pending the subquery
  // is NULL, no row matches and the answer is nullopt.
  return db::first_row(
      db.query("UPDATE preflight_results SET status = 'running', started_at = ?, updated_at = ? "
               "WHERE id = (SELECT id FROM preflight_results WHERE status = 'pending' "
               "ORDER BY queued_at, id LIMIT 1) "
               "RETURNING id, file_version_id, status, partial_reason, language",
               now, now),
      read_check);
}

void finish(db::Connection& db, const std::string& check_id, const Outcome& outcome, Millis now) {
  // One transaction, so that the finished status and the full list of findings become visible
  // together.
  db::Transaction transaction(db);
  // Makes a second call for the same check replace its findings instead of adding to them.
  db.execute("DELETE FROM preflight_findings WHERE preflight_result_id = ?", check_id);
  // Numbers the findings from 0 in the order of the outcome, which is the order findings() returns
  // them in.
  std::int64_t ordinal = 0;
  for (const auto& finding : outcome.findings) {
    db.execute(
        "INSERT INTO preflight_findings (id, preflight_result_id, ordinal, kind, quote, page, "
        "offset_in_page, source, carried_forward, position_rects, resolved_at, resolved_by, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        random_id(), check_id, ordinal++, finding.kind, finding.quote, finding.page, finding.offset,
        finding.source, finding.carried_forward, finding.position_rects, finding.resolved_at,
        finding.resolved_by, now);
  }
  db.execute(
      "UPDATE preflight_results SET status = 'finished', partial_reason = ?, language = ?, "
      "finished_at = ?, updated_at = ? WHERE id = ?",
      outcome.partial_reason, outcome.language, now, now, check_id);
  transaction.commit();
}

void fail(db::Connection& db, const std::string& check_id, const std::string& failure, Millis now) {
  db.execute(
      "UPDATE preflight_results SET status = 'failed', failure = ?, finished_at = ?, "
      "updated_at = ? WHERE id = ?",
      failure, now, now, check_id);
}

std::int64_t fail_unfinished(db::Connection& db, Millis now) {
  // Takes every running check for abandoned, so it belongs before the first claim_next after a
  // start; later it would also fail one still being worked on. Pending checks are left and can
  // still be claimed.
  db.execute(
      "UPDATE preflight_results SET status = 'failed', failure = 'stopped with the server', "
      "finished_at = ?, updated_at = ? WHERE status = 'running'",
      now, now);
  return db.changes();
}

std::optional<Check> previous_finished(db::Connection& db, const std::string& version_id) {
  // shown is the version asked about, v an earlier one of the same file. With version 1 finished
  // and version 2 failed, asking for version 3 gives the check of version 1.
  return db::first_row(
      db.query("SELECT c.id, c.file_version_id, c.status, c.partial_reason, c.language "
               "FROM preflight_results c JOIN file_versions v ON v.id = c.file_version_id "
               "JOIN file_versions shown ON shown.id = ? "
               "WHERE v.file_id = shown.file_id AND v.version_number < shown.version_number "
               "AND c.status = 'finished' ORDER BY v.version_number DESC LIMIT 1",
               version_id),
      read_check);
}

std::optional<FindingInVersion> find_finding(db::Connection& db, const std::string& finding_id) {
  return db::first_row(
      db.query("SELECT f.id, f.preflight_result_id, f.kind, f.quote, f.page, f.offset_in_page, "
               "f.source, f.carried_forward, f.position_rects, f.resolved_at, f.resolved_by, "
               "c.file_version_id FROM preflight_findings f "
               "JOIN preflight_results c ON c.id = f.preflight_result_id WHERE f.id = ?",
               finding_id),
      [](const db::Statement& row) {
        return FindingInVersion{read_finding(row), row.text(11)};
      });
}

void set_resolved(db::Connection& db, const std::string& finding_id,
                  std::optional<Millis> resolved_at, std::optional<std::string> resolved_by) {
  // Both values are written as given: two nullopts open the finding again, so the caller sets or
  // clears them together.
  db.execute("UPDATE preflight_findings SET resolved_at = ?, resolved_by = ? WHERE id = ?",
             resolved_at, resolved_by, finding_id);
}

}  // namespace vellumdesk::preflight_checks
