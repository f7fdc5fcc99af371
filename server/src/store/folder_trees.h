#pragma once

#include <cstdint>
#include <string>

#include "db/database.h"

namespace vellumdesk::folder_trees {

// Bytes held by every version of every file under the folder, the folder included.
std::int64_t stored_bytes(db::Connection& db, const std::string& root_folder_id);

// Deletes the folder with all its subfolders, files and versions for good and gives their
// bytes back to the organisation's storage. Run inside the caller's transaction.
void delete_for_good(db::Connection& db, const std::string& organization_id,
                     const std::string& root_folder_id);

}  // namespace vellumdesk::folder_trees
