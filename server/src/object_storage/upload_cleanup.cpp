#include "object_storage/upload_cleanup.h"

#include "object_storage/storage.h"
#include "store/upload_sessions.h"

namespace vellumdesk::storage {

void remove_expired_uploads(db::Connection& db, const BlobStore& blobs, Millis now) {
  std::vector<std::string> keys;
  {
    db::Transaction transaction(db);
    keys = upload_sessions::take_expired(db, now);
    transaction.commit();
  }
  for (const auto& key : keys) blobs.discard_incoming(key);
  // A transfer still running holds its file open for at most a ticket's lifetime.
  blobs.sweep_temporaries(2 * kUploadTicketLifetime / 1000);
}

}  // namespace vellumdesk::storage
