/*
 * Fills the demo organisation with sample files: two projects, two folders, and for each file its
 * versions with their bytes, sharing state and comments. It relies on add_demo_data having run,
 * since it finds people and clients by the emails and names written there. The checks come before
 * the first write, so a missing sample, person or client, or an organisation that already has
 * files, leaves everything as it was. Rows share one transaction, while stored objects lie outside
 * it and are removed by hand when a copy fails.
 */
#include "seed/demo_files.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "core/crypto.h"
#include "seed/demo_comments.h"
#include "store/clients.h"
#include "store/files.h"
#include "store/folders.h"
#include "store/organizations.h"
#include "store/projects.h"
#include "store/storage_usage.h"
#include "store/users.h"

namespace vellumdesk::seed {
namespace {

namespace fs = std::filesystem;

// Says what apply_state does to a version; client_upload as a file's first state also makes the
// client user its uploader.
enum class State { draft, in_review, approved, changes_requested, delivered, client_upload };

struct DemoFile {
  const char* sample;
  const char* mime_type;
  // An index into both `projects` and `client_users` in add_demo_files, which must keep the same
  // order.
  int project;                  // 0: Acme's, 1: Bloom's
  // Must not be empty, because the first state decides who uploads the file.
  std::vector<State> versions;  // oldest first
};

const std::vector<DemoFile>& demo_files() {
  static const std::vector<DemoFile> files = {
      {"brand-guidelines.pdf", "application/pdf", 1, {State::changes_requested, State::in_review}},
      {"proposal.docx",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       0,
       {State::draft}},
      {"readme.md", "text/markdown", 0, {State::delivered}},
      {"meeting-notes.txt", "text/plain", 1, {State::approved}},
      {"hero.png", "image/png", 0, {State::in_review}},
      {"moodboard.jpg", "image/jpeg", 1, {State::draft}},
      {"teaser.mp4", "video/mp4", 0, {State::delivered, State::in_review}},
      {"voiceover.mp3", "audio/mpeg", 0, {State::client_upload}},
  };
  return files;
}

// Copies in pieces of 64 KiB and returns true only when the upload was both committed and
// published.
bool copy_into_storage(const storage::BlobStore& blobs, const fs::path& source,
                       const std::string& key) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  auto upload = blobs.begin_upload(key);
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually falls short and ends the loop, yet gcount() still tells how much it
    // got, so the write comes before the next test: 70000 bytes go out as 65536 and then 4464.
    if (!upload.write(buffer.data(), static_cast<std::size_t>(in.gcount()))) return false;
  }
  return upload.commit() && blobs.publish(key);
}

// Approved and changes_requested versions take two steps: the admin shares them for review, then
// the client user's decision is recorded, both with the same time.
void apply_state(db::Connection& db, const std::string& version_id, State state,
                 const std::string& admin_id, const std::string& client_user_id, Millis now) {
  switch (state) {
    // These versions stay just as insert_version left them.
    case State::draft:
    case State::client_upload:
      return;
    case State::delivered:
      files::set_shared(db, version_id, "shared", "delivery", std::nullopt, admin_id, now);
      return;
    case State::in_review:
    case State::approved:
    case State::changes_requested:
      files::set_shared(db, version_id, "shared_for_review", "review", std::nullopt, admin_id, now);
      if (state == State::approved) {
        files::set_review_decision(db, version_id, "approved", client_user_id, now);
      } else if (state == State::changes_requested) {
        files::set_review_decision(db, version_id, "changes_requested", client_user_id, now);
      }
      return;
  }
}

}  // namespace

void add_demo_files(db::Connection& db, const storage::BlobStore& blobs,
                    const fs::path& samples_dir, Millis now) {
  // Looks for all samples before anything is written. A missing one is reported and ends the
  // seeding without an exception, so the server still starts.
  for (const auto& file : demo_files()) {
    if (!fs::exists(samples_dir / file.sample)) {
      std::fprintf(stderr, "demo files left out: no %s in %s\n", file.sample, samples_dir.c_str());
      return;
    }
  }
  const auto studio = organizations::find_by_slug(db, "studio-north");
  const auto admin = users::find_by_email(db, "admin@studio-north.test");
  const auto acme_user = users::find_by_email(db, "client@acme.test");
  const auto bloom_user = users::find_by_email(db, "client@bloom.test");
  if (!studio || !admin || !acme_user || !bloom_user) return;
  // Any active file counts, whoever added it, so a restart doesn't add the samples a second time.
  if (!files::all_active(db, studio->id).empty()) return;

  std::optional<std::string> acme_id, bloom_id;
  for (const auto& view : clients::list(db, studio->id, admin->id)) {
    if (view.client.name == "Acme Co") acme_id = view.client.id;
    if (view.client.name == "Bloom Bakery") bloom_id = view.client.id;
  }
  if (!acme_id || !bloom_id) return;

  db::Transaction transaction(db);
  const projects::Project projects[] = {
      projects::create(db, studio->id, *acme_id, "Spring campaign", admin->id, now),
      projects::create(db, studio->id, *bloom_id, "Brand refresh", admin->id, now),
  };
  // Places to move files into, by the move dialog or by dragging.
  for (const char* name : {"Drafts", "Final artwork"}) {
    folders::create(db, studio->id, projects[1].folder_id, name, admin->id, now);
  }
  const std::string client_users[] = {acme_user->id, bloom_user->id};
  std::vector<std::string> stored_keys;
  std::int64_t stored_bytes = 0;
  std::map<std::string, std::string> latest_versions;
  // Eight files put the start eight hours before `now`. The ten versions follow ten minutes apart,
  // so the last is dated six and a half hours before `now`, ahead of the first demo comment.
  Millis at = now - static_cast<Millis>(demo_files().size()) * 60 * 60 * 1000;
  for (const auto& demo : demo_files()) {
    // The first version settles the uploader and role for the file and all its versions.
    const bool by_client = demo.versions.front() == State::client_upload;
    const std::string uploader = by_client ? client_users[demo.project] : admin->id;
    const std::string role = by_client ? "client" : "admin";
    const std::string file_id = random_id();
    files::insert_file(db,
                       {file_id, studio->id, projects[demo.project].folder_id, demo.sample,
                        demo.mime_type, uploader, role},
                       at);
    for (const State state : demo.versions) {
      // Each version gets a stored copy of its own, even when two versions come from the same
      // sample.
      const std::string key = storage::BlobStore::new_key();
      if (!copy_into_storage(blobs, samples_dir / demo.sample, key)) {
        // The transaction doesn't cover stored objects, so the copies made for earlier versions
        // are removed here; returning skips the commit.
        for (const auto& stored : stored_keys) blobs.remove(stored);
        std::fprintf(stderr, "demo files left out: cannot store %s\n", demo.sample);
        return;
      }
      stored_keys.push_back(key);
      // Measured on the stored object, so the usage total counts what the storage holds.
      const auto size = static_cast<std::int64_t>(fs::file_size(blobs.object_path(key)));
      stored_bytes += size;
      const std::string version_id = random_id();
      files::insert_version(
          db, {version_id, file_id, demo.sample, demo.mime_type, size, key, uploader, role}, at);
      apply_state(db, version_id, state, admin->id, client_users[demo.project], at);
      // Versions run oldest first, so the last assignment leaves the newest one, where the
      // comments go.
      latest_versions[demo.sample] = version_id;
      at += 10 * 60 * 1000;
    }
  }
  // Added once for all versions and before the commit, so the total is kept together with the rows
  // it counts.
  storage_usage::add(db, studio->id, stored_bytes);
  add_demo_comments(db, latest_versions, {admin->id, acme_user->id, bloom_user->id}, now);
  transaction.commit();
}

}  // namespace vellumdesk::seed
