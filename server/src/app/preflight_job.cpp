/*
 * Runs one queued check from claim to stored result. It claims a check and finds its subject on a
 * short-lived connection, reads the document without one, then takes a new connection to compare
 * with the previous check and save. Each path after a successful claim ends in either finish or
 * fail, so a claimed check gets an outcome. The limits and the stop flag travel to the reader in
 * one struct.
 */
#include "app/preflight_job.h"

#include <cmath>
#include <iostream>

#include "app/json/json_body.h"
#include "preflight/checker.h"
#include "store/preflight_checks.h"

namespace vellumdesk {
namespace {

// Keeps three decimals: 12.34567 becomes 12345.67, rounds to 12346 and returns as 12.346.
double rounded(double percent) { return std::round(percent * 1000) / 1000; }

std::string rects_json(const std::vector<preflight::Rect>& rects) {
  Json out = Json::array();
  for (const auto& rect : rects) {
    out.push_back({{"page", rect.page},
                   {"xPercent", rounded(rect.box.x)},
                   {"yPercent", rounded(rect.box.y)},
                   {"widthPercent", rounded(rect.box.width)},
                   {"heightPercent", rounded(rect.box.height)}});
  }
  return out.dump();
}

// The new check's findings as rows; one that the previous check also found (same kind, same
// passage) is carried forward with its resolved state, each earlier finding at most once.
std::vector<preflight_checks::Finding> rows_of(const std::vector<preflight::Finding>& found,
                                               std::vector<preflight_checks::Finding> previous) {
  // Marks earlier findings already matched. If "teh" was found once before and twice now, the
  // first new row inherits its resolved state and the second starts fresh.
  std::vector<bool> used(previous.size(), false);
  std::vector<preflight_checks::Finding> out;
  for (const auto& finding : found) {
    preflight_checks::Finding row;
    row.kind = finding.kind;
    row.quote = finding.quote;
    if (finding.page) row.page = *finding.page;
    row.offset = finding.offset;
    row.source = "rule";
    row.position_rects = rects_json(finding.rects);
    // A finding with an empty quote has no passage to compare, so it is never carried forward.
    for (std::size_t k = 0; k < previous.size() && !finding.quote.empty(); ++k) {
      if (used[k] || previous[k].kind != finding.kind || previous[k].quote != finding.quote) {
        continue;
      }
      used[k] = true;
      row.carried_forward = true;
      row.resolved_at = previous[k].resolved_at;
      row.resolved_by = previous[k].resolved_by;
      break;
    }
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace

bool run_next_preflight(db::Database& database, const storage::BlobStore& blobs,
                        preflight::Spellers& spellers, const Clock& clock,
                        const PreflightLimits& limits, const std::atomic<bool>& stop) {
  std::optional<preflight_checks::Check> check;
  std::optional<preflight_checks::Subject> subject;
  {
    // This block ends before the document is read, which returns the connection while the slow
    // work runs.
    auto db = database.acquire();
    check = preflight_checks::claim_next(*db, clock());
    if (!check) return false;
    subject = preflight_checks::subject_of(*db, check->version_id);
  }
  // Takes its own connection, so it is called only where this function holds none; in the handlers
  // below, unwinding has already released the one from the try block.
  auto give_up = [&](const std::string& why) {
    auto db = database.acquire();
    preflight_checks::fail(*db, check->id, why, clock());
  };
  // The key is validated before it is turned into a path on disk.
  if (!subject || !storage::BlobStore::is_valid_key(subject->storage_key)) {
    give_up("the version's bytes are gone");
    return true;
  }

  preflight::ReadLimits read;
  read.max_pages = limits.max_pages;
  read.max_text_bytes = limits.max_text_bytes;
  // The budget is turned into a point on the steady clock, so changes to the system time do not
  // stretch or shorten it.
  read.deadline = std::chrono::steady_clock::now() + limits.time_budget;
  read.stop = &stop;
  preflight_checks::Outcome outcome;
  try {
    const auto report = preflight::check_file(blobs.object_path(subject->storage_key),
                                              subject->mime_type, spellers, read);
    // Checked before the report is used, because a stop may have cut the reading short and its
    // findings would look complete.
    if (stop) {
      give_up("stopped with the server");
      return true;
    }
    // A null name means the reading was not cut; otherwise the check still finishes, with the
    // reason recorded beside what was found.
    if (const char* reason = preflight::cut_name(report.cut)) outcome.partial_reason = reason;
    outcome.language = report.language;
    auto db = database.acquire();
    std::vector<preflight_checks::Finding> previous;
    // With no earlier finished check the list stays empty and every finding is new.
    if (const auto before = preflight_checks::previous_finished(*db, check->version_id)) {
      previous = preflight_checks::findings(*db, before->id);
    }
    outcome.findings = rows_of(report.findings, std::move(previous));
    preflight_checks::finish(*db, check->id, outcome, clock());
  } catch (const preflight::UnreadableFile&) {
    // Bytes that are not what their type says hold no text to check.
    outcome.partial_reason = "unreadable";
    auto db = database.acquire();
    // Such a file finishes with a partial reason instead of failing.
    preflight_checks::finish(*db, check->id, outcome, clock());
  } catch (const std::exception& error) {
    std::cerr << "preflight check " << check->id << " failed: " << error.what() << "\n";
    give_up(error.what());
  }
  // True reports that a check was taken from the queue, even if it failed, so a caller can go on
  // to the next.
  return true;
}

}  // namespace vellumdesk
