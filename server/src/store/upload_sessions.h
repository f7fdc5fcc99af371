#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::upload_sessions {

// What an upload ticket reserved: the ids of the file and version to be, where the bytes go,
// and where the file lands.
struct UploadSession {
  std::string id;
  std::string organization_id;
  std::string file_id;
  std::string file_version_id;
  std::string storage_key;
  std::string content_type;
  std::string file_name;
  std::string created_by;
  std::optional<std::int64_t> received_bytes;  // set once the bytes arrived whole
  Millis expires_at = 0;
  std::optional<std::string> folder_id;
  std::optional<std::string> replaces_file_id;
  // `file` for a file version, `logo` for the organisation's logo.
  std::string purpose = "file";
};

void create(db::Connection& db, const UploadSession& session, Millis now);
std::optional<UploadSession> find_by_storage_key(db::Connection& db,
                                                 const std::string& storage_key);
void set_received(db::Connection& db, const std::string& storage_key, std::int64_t bytes);
void remove(db::Connection& db, const std::string& storage_key);
// Deletes the sessions that expired before `now` and returns their storage keys.
std::vector<std::string> take_expired(db::Connection& db, Millis now);

}  // namespace vellumdesk::upload_sessions
