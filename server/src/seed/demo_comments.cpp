/*
 * Writes a fixed set of comment threads onto the newest versions of the demo files. The loop looks
 * up each thread's version by sample name, derives the thread's kind from the fields that are set,
 * then inserts the thread, its comments and, where marked, its resolution. It starts no
 * transaction of its own, so the caller's decides whether the rows are kept.
 */
#include "seed/demo_comments.h"

#include <optional>
#include <vector>

#include "core/crypto.h"
#include "store/comments.h"

namespace vellumdesk::seed {
namespace {

// `author` points into the caller's DemoPeople, so an entry must not outlive it.
struct DemoComment {
  const std::string* author;
  const char* body;
};

struct DemoThread {
  const char* sample;
  std::optional<std::int64_t> page;
  std::optional<double> x_percent, y_percent;
  std::optional<std::int64_t> timestamp_ms;
  bool resolved;
  // Must not be empty: the first comment's author is taken as the thread's opener.
  std::vector<DemoComment> comments;
};

}  // namespace

void add_demo_comments(db::Connection& db,
                       const std::map<std::string, std::string>& latest_versions,
                       const DemoPeople& people, Millis now) {
  const std::string* admin = &people.admin_id;
  const std::string* acme = &people.acme_user_id;
  const std::string* bloom = &people.bloom_user_id;
  const std::vector<DemoThread> threads = {
      {"brand-guidelines.pdf",
       {},
       {},
       {},
       {},
       false,
       {{admin, "Here is the second round. The palette and the photography pages changed most."},
        {bloom, "Thanks! We'll go through it this week."}}},
      {"brand-guidelines.pdf",
       1,
       50.0,
       30.0,
       {},
       false,
       {{bloom, "Could the logo on the cover be a little larger?"},
        {admin, "Sure, we'll try 120% in the next version."}}},
      {"brand-guidelines.pdf",
       7,
       30.0,
       55.0,
       {},
       true,
       {{bloom, "We prefer natural light in the photo examples."},
        {admin, "Swapped the studio shots for daylight ones."}}},
      {"hero.png",
       1,
       72.0,
       40.0,
       {},
       false,
       {{acme, "The headline feels too close to the edge here."}}},
      {"teaser.mp4",
       {},
       {},
       {},
       1500,
       false,
       {{acme, "The logo appears a bit late, can it come in sooner?"}}},
      {"teaser.mp4",
       {},
       {},
       {},
       3200,
       false,
       {{admin, "Music fades out here; is this the length you want?"},
        {acme, "Yes, the length is fine."}}},
  };
  // Comments start 30 minutes before `now` and follow a minute apart; when no thread is skipped,
  // the tenth and last is dated 21 minutes before `now`.
  Millis at = now - 30 * 60 * 1000;
  for (const auto& demo : threads) {
    const auto version = latest_versions.find(demo.sample);
    if (version == latest_versions.end()) continue;
    const std::string* opener = demo.comments.front().author;
    const std::string thread_id = random_id();
    // Presence counts, not the value, so a moment at 0 ms would still be a pin.
    const bool pinned = demo.page || demo.timestamp_ms;
    comments::insert_thread(db,
                            {thread_id, version->second, pinned ? "pin" : "general", demo.page,
                             demo.x_percent, demo.y_percent, demo.timestamp_ms, *opener},
                            at);
    for (const auto& comment : demo.comments) {
      comments::insert_comment(db, {random_id(), thread_id, *comment.author, comment.body}, at);
      at += 60 * 1000;
    }
    // `at` has already moved on, so the resolution is dated one minute after the last comment.
    if (demo.resolved) comments::resolve(db, thread_id, people.admin_id, at);
  }
}

}  // namespace vellumdesk::seed
