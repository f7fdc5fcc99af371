#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::files {

// Whose eyes a file is read with. A client sees only versions shared with them and the
// versions their own side uploaded; the agency sees every version.
enum class Viewer { agency, client };

// A file with its current version: the newest active version the viewer may see.
struct File {
  std::string id;
  std::string organization_id;
  std::string folder_id;
  std::string name;
  std::optional<std::string> created_by;
  std::string owner_name;
  std::string uploaded_by_role;  // admin or client
  std::optional<Millis> archived_at;
  Millis created_at = 0;
  Millis updated_at = 0;
  std::optional<std::string> current_version_id;
  std::string mime_type;
  std::int64_t size_bytes = 0;
  std::optional<std::string> share_status;
  std::optional<std::string> review_decision;
};

struct Version {
  std::string id;
  std::string file_id;
  std::string organization_id;
  std::int64_t version_number = 0;
  std::string name;
  std::string mime_type;
  std::int64_t size_bytes = 0;
  std::string storage_key;
  std::optional<std::string> uploaded_by;
  std::string uploader_role;
  std::optional<std::string> share_status;
  std::optional<std::string> share_intent;
  std::optional<std::string> review_decision;
  std::optional<Millis> archived_at;
  Millis created_at = 0;
};

// A file that is not archived, as the viewer sees it; a client viewer gets nullopt for a
// file with no version visible to them.
std::optional<File> find(db::Connection& db, const std::string& organization_id,
                         const std::string& file_id, Viewer viewer);
// Files of the folder that are not archived, by name.
std::vector<File> in_folder(db::Connection& db, const std::string& organization_id,
                            const std::string& folder_id, Viewer viewer);
// Files that are not archived anywhere under the folder (the folder included), by name.
std::vector<File> under_folder(db::Connection& db, const std::string& organization_id,
                               const std::string& folder_id, Viewer viewer);
// The organisation's files that are not archived, by name.
std::vector<File> all_active(db::Connection& db, const std::string& organization_id);
// Files a user created that are not archived, newest first; `uploaded_by_role` narrows them.
std::vector<File> created_by(db::Connection& db, const std::string& organization_id,
                             const std::string& user_id,
                             const std::optional<std::string>& uploaded_by_role = std::nullopt);
// Every client-side file of the organisation that is not archived, newest first.
std::vector<File> client_uploads(db::Connection& db, const std::string& organization_id);

// True when a file of that id exists, archived or not.
bool exists(db::Connection& db, const std::string& file_id);
// True when the folder holds a file of that name from the same side that is not archived.
bool name_in_use(db::Connection& db, const std::string& folder_id, const std::string& name,
                 const std::string& uploaded_by_role, const std::string& except_id = "");

struct NewFile {
  std::string id;
  std::string organization_id;
  std::string folder_id;
  std::string name;
  std::string mime_type;
  std::string created_by;
  std::string uploaded_by_role;
};
void insert_file(db::Connection& db, const NewFile& file, Millis now);
void rename(db::Connection& db, const std::string& file_id, const std::string& name, Millis now);
void move(db::Connection& db, const std::string& file_id, const std::string& folder_id, Millis now);
void archive(db::Connection& db, const std::string& file_id, Millis now);
// Deletes the file with its versions for good; returns the storage keys of the freed bytes and
// gives their size back to the organisation's storage.
std::vector<std::string> delete_for_good(db::Connection& db, const std::string& organization_id,
                                         const std::string& file_id);

// Versions of a file, newest first; a client viewer gets only those visible to them.
std::vector<Version> versions(db::Connection& db, const std::string& file_id, Viewer viewer);
std::optional<Version> find_version(db::Connection& db, const std::string& organization_id,
                                    const std::string& version_id);
std::optional<Version> find_version_by_storage_key(db::Connection& db,
                                                   const std::string& storage_key);
// True when a client viewer may see this version.
bool visible_to_client(const Version& version);

struct NewVersion {
  std::string id;
  std::string file_id;
  std::string name;
  std::string mime_type;
  std::int64_t size_bytes = 0;
  std::string storage_key;
  std::string uploaded_by;
  std::string uploader_role;
};
// Adds the version with the next number; agency versions start as drafts, client versions
// have no share state. Touches the file's type and change time.
void insert_version(db::Connection& db, const NewVersion& version, Millis now);
void archive_version(db::Connection& db, const std::string& version_id, Millis now);

void set_shared(db::Connection& db, const std::string& version_id, const std::string& status,
                const std::string& intent, const std::optional<std::string>& review_decision,
                const std::string& shared_by, Millis now);
void set_draft(db::Connection& db, const std::string& version_id);
void set_review_decision(db::Connection& db, const std::string& version_id,
                         const std::string& decision, const std::string& decided_by, Millis now);

struct ShareTarget {
  std::string file_id;
  std::string version_id;
  std::string name;
};
// The newest active agency version of every file under the folder, the folder included.
std::vector<ShareTarget> shareable_under(db::Connection& db, const std::string& organization_id,
                                         const std::string& folder_id);

}  // namespace vellumdesk::files
