#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::preflight_checks {

// The document check of one version.
struct Check {
  std::string id;
  std::string version_id;
  std::string status;  // pending, running, finished or failed
  std::optional<std::string> partial_reason;
  std::optional<std::string> language;
};

struct Finding {
  std::string id;
  std::string check_id;
  std::string kind;
  std::string quote;
  std::optional<std::int64_t> page;
  std::optional<std::int64_t> offset;
  std::string source;
  bool carried_forward = false;
  std::string position_rects;  // JSON list of boxes
  std::optional<Millis> resolved_at;
  std::optional<std::string> resolved_by;
};

std::optional<Check> of_version(db::Connection& db, const std::string& version_id);
// Findings of a check in the checker's order.
std::vector<Finding> findings(db::Connection& db, const std::string& check_id);

// Queues the first check of a version; false when the version already has one.
bool queue(db::Connection& db, const std::string& version_id, const std::string& requested_by,
           Millis now);
// Queues a failed check again, dropping what it had found; false when it had not failed.
bool requeue_failed(db::Connection& db, const std::string& version_id, Millis now);

// What the checker reads of a version.
struct Subject {
  std::string mime_type;
  std::int64_t size_bytes = 0;
  std::string storage_key;
};
std::optional<Subject> subject_of(db::Connection& db, const std::string& version_id);

// Takes the longest-waiting queued check and marks it running.
std::optional<Check> claim_next(db::Connection& db, Millis now);
struct Outcome {
  std::optional<std::string> partial_reason;
  std::string language;
  std::vector<Finding> findings;  // ids and check ids are filled in here
};
void finish(db::Connection& db, const std::string& check_id, const Outcome& outcome, Millis now);
void fail(db::Connection& db, const std::string& check_id, const std::string& failure, Millis now);
// Checks left running by a server that stopped fail; returns how many.
std::int64_t fail_unfinished(db::Connection& db, Millis now);

// The finished check of the newest earlier version of the same file, for carrying findings
// forward.
std::optional<Check> previous_finished(db::Connection& db, const std::string& version_id);

struct FindingInVersion {
  Finding finding;
  std::string version_id;
};
std::optional<FindingInVersion> find_finding(db::Connection& db, const std::string& finding_id);
void set_resolved(db::Connection& db, const std::string& finding_id,
                  std::optional<Millis> resolved_at, std::optional<std::string> resolved_by);

}  // namespace vellumdesk::preflight_checks
