#pragma once

#include <filesystem>

#include "core/clock.h"
#include "db/database.h"
#include "object_storage/blob_store.h"

namespace vellumdesk::seed {

// Adds two demo projects holding real files of every previewable kind, read from the sample
// folder the build makes: versions in each share state and a client's upload. Does nothing
// when the demo organisation has files already or the folder lacks a sample.
void add_demo_files(db::Connection& db, const storage::BlobStore& blobs,
                    const std::filesystem::path& samples_dir, Millis now);

}  // namespace vellumdesk::seed
