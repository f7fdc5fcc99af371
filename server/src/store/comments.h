#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::comments {

// A thread on a file version: the version's one general thread, or a thread pinned to a place
// on a page or image (page, x and y percent) or to a moment of a recording (timestamp_ms).
struct Thread {
  std::string id;
  std::string file_version_id;
  std::string kind;  // general or pin
  std::optional<std::int64_t> page;
  std::optional<double> x_percent;
  std::optional<double> y_percent;
  std::optional<std::int64_t> timestamp_ms;
  std::optional<Millis> resolved_at;
  std::optional<std::string> created_by;
  Millis created_at = 0;
};

struct Comment {
  std::string id;
  std::string thread_id;
  std::optional<std::string> author_id;
  std::string author_name;  // the author's name, else their email; empty for a removed user
  std::string body;
  std::optional<Millis> share_note_at;
  std::optional<Millis> edited_at;
  Millis created_at = 0;
};

// The version's threads: the general thread first, then pins by page and place (top to
// bottom, left to right) or by moment, the oldest first among equals.
std::vector<Thread> threads_of_version(db::Connection& db, const std::string& version_id);
// The comments of every thread of the version, each thread's in the order they were written.
std::vector<Comment> comments_of_version(db::Connection& db, const std::string& version_id);
// The thread with the id, when its version belongs to the organisation.
std::optional<Thread> find_thread(db::Connection& db, const std::string& organization_id,
                                  const std::string& thread_id);
std::optional<Thread> general_thread(db::Connection& db, const std::string& version_id);
// The comment with the id, when its version belongs to the organisation.
std::optional<Comment> find_comment(db::Connection& db, const std::string& organization_id,
                                    const std::string& comment_id);
// The thread's first comment, the one that opened it.
std::optional<std::string> opening_comment_id(db::Connection& db, const std::string& thread_id);
// True when the user opened the thread or wrote a comment in it.
bool takes_part(db::Connection& db, const std::string& thread_id, const std::string& user_id);
// True when a user on the client's side wrote a comment on the version (a share note aside)
// since the version was last shared.
bool client_commented_since_share(db::Connection& db, const std::string& version_id);

struct NewThread {
  std::string id;
  std::string file_version_id;
  std::string kind;
  std::optional<std::int64_t> page;
  std::optional<double> x_percent;
  std::optional<double> y_percent;
  std::optional<std::int64_t> timestamp_ms;
  std::string created_by;
};
void insert_thread(db::Connection& db, const NewThread& thread, Millis now);
// The version's general thread, made by `user_id` when the version has none yet.
Thread general_thread_or_new(db::Connection& db, const std::string& version_id,
                             const std::string& user_id, Millis now);

struct NewComment {
  std::string id;
  std::string thread_id;
  std::string author_id;
  std::string body;
  bool share_note = false;  // the note that came with a share of the version
};
void insert_comment(db::Connection& db, const NewComment& comment, Millis now);
void edit_comment(db::Connection& db, const std::string& comment_id, const std::string& body,
                  Millis now);
void delete_comment(db::Connection& db, const std::string& comment_id);
// Removes the thread with every comment in it.
void delete_thread(db::Connection& db, const std::string& thread_id);

void resolve(db::Connection& db, const std::string& thread_id, const std::string& user_id,
             Millis now);
void reopen(db::Connection& db, const std::string& thread_id);
void mark_read(db::Connection& db, const std::string& thread_id, const std::string& user_id,
               Millis now);

}  // namespace vellumdesk::comments
