#pragma once

#include "core/clock.h"
#include "db/database.h"
#include "object_storage/blob_store.h"

namespace vellumdesk::storage {

// Forgets upload tickets that expired unconfirmed and deletes the bytes they received, and
// any transfer's temporary file a crash left behind.
void remove_expired_uploads(db::Connection& db, const BlobStore& blobs, Millis now);

}  // namespace vellumdesk::storage
