#pragma once

#include <atomic>
#include <chrono>

#include "core/clock.h"
#include "db/database.h"
#include "object_storage/blob_store.h"
#include "preflight/speller.h"

namespace vellumdesk {

struct PreflightLimits {
  int max_pages = 500;
  std::size_t max_text_bytes = 8 * 1024 * 1024;
  std::chrono::milliseconds time_budget{120'000};  // a check stops with `deadline` after this
};

// Runs the longest-waiting queued check of a version to its end: the findings, with those of
// the previous version's check that are still there carried forward in their resolved state,
// or `failed`. Holds no database connection while reading the document. Returns false when no
// check was waiting. When `stop` becomes true the check is given up as failed.
bool run_next_preflight(db::Database& database, const storage::BlobStore& blobs,
                        preflight::Spellers& spellers, const Clock& clock,
                        const PreflightLimits& limits, const std::atomic<bool>& stop);

}  // namespace vellumdesk
