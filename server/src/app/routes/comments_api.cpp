/*
 * Serves comment threads on file versions: listing, posting, pinning, replying, editing, deleting,
 * resolving and marking as read. Handlers turn the id in the path into a version, thread or
 * comment, and each lookup ends at the version, whose visibility decides whether the caller may go
 * on. Posting, pinning and replying share one path: rate limit, body, visibility, permission, the
 * rules for the file type, then add_comment inside a transaction. What cannot be seen is answered
 * as not found, while a right that is lacking is answered as forbidden.
 */
#include "app/routes/comments_api.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "app/access/file_access.h"
#include "app/json/responses.h"
#include "app/mail/comment_mail.h"
#include "app/routes/route.h"
#include "app/rules/comment_text.h"
#include "app/rules/file_types.h"
#include "app/rules/names.h"
#include "core/crypto.h"
#include "core/time_format.h"
#include "store/comments.h"

namespace vellumdesk {
namespace {

http::Response version_not_found() { return portal_error("file_version_not_found"); }
http::Response thread_not_found() { return portal_error("thread_not_found"); }
http::Response comment_not_found() { return portal_error("comment_not_found"); }
http::Response forbidden() { return portal_error("forbidden"); }
http::Response success() { return json_response({{"success", true}}); }

// Used on both sides of a pin request: what a version accepts, in CommentRules, and what the
// caller sent, in Placement. The two must be equal for a pin to be created.
enum class PinMode { none, coordinate, timestamp };

// Archives take no comments at all; PDFs and images take place pins, recordings moment pins,
// everything else only the general thread.
struct CommentRules {
  bool commentable = true;
  PinMode pins = PinMode::none;
};

// The category alone does not settle documents: one with the type "application/pdf" gets
// coordinate pins, while a "document" with any other type falls through to the default, which
// allows comments but no pins.
CommentRules rules_for(const files::Version& version) {
  const auto category = file_category(version.name, version.mime_type);
  if (category == "archive") return {false, PinMode::none};
  if (category == "image" || (category == "document" && version.mime_type == "application/pdf")) {
    return {true, PinMode::coordinate};
  }
  if (category == "audio" || category == "video") return {true, PinMode::timestamp};
  return {};
}

bool may_write(const Membership& membership) {
  return is_admin(membership) || membership.permissions.comment;
}
bool may_resolve(PortalCall& call, const comments::Thread& thread) {
  // Admins pass without a store call. Others must take part in this very thread; the comment
  // permission is not consulted.
  return is_admin(call.membership) ||
         comments::takes_part(call.db, thread.id, call.current.user.id);
}

// Changing or removing a comment: its author, or an admin.
bool may_change(PortalCall& call, const comments::Comment& comment) {
  // author_id is optional, and an empty one never equals a user id, so a comment without an author
  // can be changed only by an admin.
  return is_admin(call.membership) || comment.author_id == call.current.user.id;
}

// The refusal when the caller has written too many comments lately; every write counts.
std::optional<http::Response> refuse_comment_write(PortalCall& call) {
  const Millis now = call.ctx.clock();
  const std::string& user = call.current.user.id;
  // Both limiters must agree, and both see the same moment. The loop stops at the first refusal,
  // so the second limiter is not asked when the burst limiter refuses.
  for (auto* limiter : {&call.ctx.comment_bursts_per_user, &call.ctx.comment_writes_per_user}) {
    // A value here is the time to wait in milliseconds and means refusal; an empty result means
    // the write may go ahead.
    if (const auto wait = limiter->try_acquire(user, now)) {
      auto response = portal_error("rate_limited");
      // Rounds up to whole seconds: 1 ms becomes 1, 1500 ms becomes 2 and 2000 ms stays 2.
      // Rounding down would turn 400 ms into 0 and invite a retry that is still too early.
      response.set_header("X-Retry-After", std::to_string((*wait + 999) / 1000));
      return response;
    }
  }
  return std::nullopt;
}

std::string display_name(const User& user) { return user.name.empty() ? user.email : user.name; }

std::string read_body(const Json& body) {
  // Unacceptable text leaves by exception, not by a returned response, so handlers can use the
  // result without a test. They call this before opening a transaction.
  auto text = checked_comment(require_string(body, "body"));
  if (!text) throw ValidationError("body must hold visible text of reasonable length");
  return *text;
}

Json optional_time(const std::optional<Millis>& at) {
  // The key stays in the answer with null when the time is unset, so the JSON has the same shape
  // for every comment and thread.
  return at ? Json(iso_timestamp(*at)) : Json(nullptr);
}
template <typename T>
Json optional_value(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json comment_json(const comments::Comment& comment) {
  // A missing author becomes an empty authorId. list_comments compares this field with the
  // viewer's id, so renaming it or changing its form would break isParticipant there.
  return {{"id", comment.id},
          {"body", comment.body},
          {"authorId", comment.author_id.value_or("")},
          {"authorName", comment.author_name},
          {"authorInitials", initials_of(comment.author_name)},
          {"createdAt", iso_timestamp(comment.created_at)},
          {"editedAt", optional_time(comment.edited_at)},
          {"shareNoteAt", optional_time(comment.share_note_at)}};
}

Json thread_json(const comments::Thread& thread) {
  // The thread's kind and creator are left out: list_comments expresses them through "general" or
  // "pins" and through isParticipant.
  return {{"id", thread.id},
          {"page", optional_value(thread.page)},
          {"xPercent", optional_value(thread.x_percent)},
          {"yPercent", optional_value(thread.y_percent)},
          {"timestampMs", optional_value(thread.timestamp_ms)},
          {"resolvedAt", optional_time(thread.resolved_at)}};
}

// Thread and comment lookups end here as well, so visibility is judged in one place. An empty
// result does not say whether the version is missing or hidden, and callers answer not found for
// both.
std::optional<VersionInTree> version_of(PortalCall& call, const std::string& version_id) {
  return visible_version(call.db, call.organization, call.membership, version_id);
}

// A thread the caller may see, with its version.
struct ThreadInTree {
  comments::Thread thread;
  VersionInTree version;
};
std::optional<ThreadInTree> path_thread(PortalCall& call) {
  // The thread is sought within the caller's organisation, then its version must be visible too. A
  // thread on a hidden version therefore looks the same as one that does not exist.
  auto thread =
      comments::find_thread(call.db, call.organization.id, call.request.path_params.at("threadId"));
  if (!thread) return std::nullopt;
  auto version = version_of(call, thread->file_version_id);
  if (!version) return std::nullopt;
  // The moves come last because version_of still reads file_version_id from the thread.
  return ThreadInTree{std::move(*thread), std::move(*version)};
}

struct CommentInTree {
  // The comment together with its thread and version; deletion needs the thread to tell whether
  // this comment opened it.
  comments::Comment comment;
  ThreadInTree place;
};
std::optional<CommentInTree> path_comment(PortalCall& call) {
  // Walks from comment to thread to version, since a comment carries only its thread's id. Failure
  // at any step gives the same empty result.
  auto comment = comments::find_comment(call.db, call.organization.id,
                                        call.request.path_params.at("commentId"));
  if (!comment) return std::nullopt;
  auto thread = comments::find_thread(call.db, call.organization.id, comment->thread_id);
  if (!thread) return std::nullopt;
  auto version = version_of(call, thread->file_version_id);
  if (!version) return std::nullopt;
  return CommentInTree{std::move(*comment), {std::move(*thread), std::move(*version)}};
}

// Adds a comment to a thread and tells the other side; a reply reopens a resolved thread.
std::string add_comment(PortalCall& call, const comments::Thread& thread,
                        const VersionInTree& version, const std::string& text) {
  // Callers open the transaction before this and commit after it, so a new thread and its first
  // comment, or a reply and the reopening, are committed together.
  const Millis now = call.ctx.clock();
  const std::string id = random_id();
  comments::insert_comment(call.db, {id, thread.id, call.current.user.id, text}, now);
  // Judged by the thread as the caller loaded it. Posting to a resolved general thread reopens it
  // as well, and may_resolve is not asked for this.
  if (thread.resolved_at) comments::reopen(call.db, thread.id);
  mail_comment(call.ctx, call.db, call.organization, version, call.membership,
               display_name(call.current.user), text);
  return id;
}

http::Response list_comments(PortalCall& call, AppContext&) {
  const auto version = version_of(call, call.request.path_params.at("versionId"));
  if (!version) return version_not_found();
  // Threads and comments come from two store calls and are joined in memory, so the number of
  // queries does not grow with the number of threads. Within a thread the comments keep the order
  // the store returned.
  const auto threads = comments::threads_of_version(call.db, version->version.id);
  std::map<std::string, Json> comments_by_thread;
  for (const auto& comment : comments::comments_of_version(call.db, version->version.id)) {
    auto& list = comments_by_thread[comment.thread_id];
    // operator[] creates a null value at a thread's first comment; it becomes an array here.
    if (list.is_null()) list = Json::array();
    list.push_back(comment_json(comment));
  }
  Json general = nullptr;
  Json pins = Json::array();
  const std::string& viewer = call.current.user.id;
  for (const auto& thread : threads) {
    // For a thread without comments operator[] yields null, which is turned into an empty array
    // below so that "comments" is always a list.
    Json listed = comments_by_thread[thread.id];
    bool participant = thread.created_by == viewer;
    if (listed.is_null()) listed = Json::array();
    // The viewer takes part by having opened the thread or by having written one of its listed
    // comments. Whoever opened it stays a participant even when none of the listed comments is
    // theirs.
    for (const auto& comment : listed) participant = participant || comment["authorId"] == viewer;
    Json entry = {
        {"thread", thread_json(thread)}, {"comments", listed}, {"isParticipant", participant}};
    // "general" stays null when the version has no general thread. Any other kind goes to the
    // pins.
    if (thread.kind == "general") {
      general = std::move(entry);
    } else {
      pins.push_back(std::move(entry));
    }
  }
  return json_response({{"general", general}, {"pins", pins}});
}

http::Response post_comment(PortalCall& call, AppContext& ctx) {
  // Asked before the body is read, so an attempt that later fails for its text, version or
  // permission has already passed through the limiters.
  if (auto refused = refuse_comment_write(call)) return std::move(*refused);
  const std::string text = read_body(require_object(call.body));
  const auto version = version_of(call, call.request.path_params.at("versionId"));
  // Visibility is answered before the right to write, so a caller who may not see the version is
  // not told by "forbidden" that it exists.
  if (!version) return version_not_found();
  if (!may_write(call.membership)) return forbidden();
  if (!rules_for(version->version).commentable) {
    return portal_error("version_not_commentable");
  }
  db::Transaction transaction(call.db);
  // The general thread is fetched, or made on first use, inside the same transaction as the
  // comment, so a new thread is committed only along with its opening comment.
  const auto thread = comments::general_thread_or_new(call.db, version->version.id,
                                                      call.current.user.id, ctx.clock());
  const std::string comment_id = add_comment(call, thread, *version, text);
  transaction.commit();
  return json_response({{"threadId", thread.id}, {"commentId", comment_id}}, 201);
}

// Where a new pin goes: a place (page from 1, percentages from 0 to 100) or a moment.
struct Placement {
  // After read_placement exactly one group is filled: page and both percentages for a coordinate,
  // or timestamp_ms alone for a timestamp. The mode none is only the default and is never returned
  // from there.
  PinMode mode = PinMode::none;
  std::optional<std::int64_t> page;
  std::optional<double> x_percent;
  std::optional<double> y_percent;
  std::optional<std::int64_t> timestamp_ms;
};

std::int64_t require_whole(const Json& body, const char* key, std::int64_t minimum) {
  const auto found = body.find(key);
  // Only JSON integers pass: 2 is accepted, while 2.0, "2", null and a missing key are refused.
  // The key serves as the error text.
  if (found == body.end() || !found->is_number_integer()) throw ValidationError(key);
  const auto value = found->get<std::int64_t>();
  if (value < minimum) throw ValidationError(key);
  return value;
}

double require_percent(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end() || !found->is_number()) throw ValidationError(key);
  const auto value = found->get<double>();
  // Both ends count, so 0 and 100 are valid. The finiteness test is needed because NaN would slip
  // past both comparisons.
  if (!std::isfinite(value) || value < 0 || value > 100) throw ValidationError(key);
  return value;
}

Placement read_placement(const Json& body) {
  // A null counts as absent, so a body may carry every key and set the unused ones to null.
  // contains comes first because operator[] on a const object must not be used with a missing key.
  const bool moment = body.contains("timestampMs") && !body["timestampMs"].is_null();
  const bool place = (body.contains("page") && !body["page"].is_null()) ||
                     (body.contains("xPercent") && !body["xPercent"].is_null()) ||
                     (body.contains("yPercent") && !body["yPercent"].is_null());
  // Equal flags mean neither or both: an empty body and one with page 1 plus timestampMs 500 are
  // both refused.
  if (moment == place) throw ValidationError("either a place or a moment");
  if (moment) return {PinMode::timestamp, {}, {}, {}, require_whole(body, "timestampMs", 0)};
  // One place field is enough to choose this branch, but all three are then required: a body with
  // only page 1 fails on xPercent.
  return {PinMode::coordinate,
          require_whole(body, "page", 1),
          require_percent(body, "xPercent"),
          require_percent(body, "yPercent"),
          {}};
}

http::Response create_pinned_thread(PortalCall& call, AppContext& ctx) {
  if (auto refused = refuse_comment_write(call)) return std::move(*refused);
  const Json& body = require_object(call.body);
  // Text and placement are checked before the version is looked up, so a malformed request fails
  // the same way whatever the id in the path is.
  const std::string text = read_body(body);
  const Placement placement = read_placement(body);
  const auto version = version_of(call, call.request.path_params.at("versionId"));
  if (!version) return version_not_found();
  if (!may_write(call.membership)) return forbidden();
  const CommentRules rules = rules_for(version->version);
  if (!rules.commentable) return portal_error("version_not_commentable");
  // A timestamp on a PDF or a place on a recording is refused here. A version with PinMode::none
  // refuses every pin, since read_placement never returns that mode.
  if (rules.pins != placement.mode) return portal_error("version_not_pinnable");
  // An image has one page.
  if (placement.page && *placement.page != 1 &&
      file_category(version->version.name, version->version.mime_type) == "image") {
    throw ValidationError("an image has one page");
  }
  db::Transaction transaction(call.db);
  const comments::NewThread thread{random_id(),
                                   version->version.id,
                                   "pin",
                                   placement.page,
                                   placement.x_percent,
                                   placement.y_percent,
                                   placement.timestamp_ms,
                                   call.current.user.id};
  comments::insert_thread(call.db, thread, ctx.clock());
  // Read back because add_comment takes a stored Thread, with its resolved_at, while the insert
  // takes a NewThread.
  const auto stored = comments::find_thread(call.db, call.organization.id, thread.id);
  const std::string comment_id = add_comment(call, *stored, *version, text);
  transaction.commit();
  return json_response({{"threadId", thread.id}, {"commentId", comment_id}}, 201);
}

http::Response post_thread_comment(PortalCall& call, AppContext&) {
  if (auto refused = refuse_comment_write(call)) return std::move(*refused);
  const std::string text = read_body(require_object(call.body));
  const auto found = path_thread(call);
  if (!found) return thread_not_found();
  if (!may_write(call.membership)) return forbidden();
  // Replies obey the commentable rule again, but the pin mode is not compared, as a reply brings
  // no placement of its own.
  if (!rules_for(found->version.version).commentable) {
    return portal_error("version_not_commentable");
  }
  db::Transaction transaction(call.db);
  const std::string comment_id = add_comment(call, found->thread, found->version, text);
  transaction.commit();
  return json_response({{"threadId", found->thread.id}, {"commentId", comment_id}}, 201);
}

// The author or an admin, who keeps the conversation in order; the edited mark tells readers.
http::Response edit_comment(PortalCall& call, AppContext& ctx) {
  // Edits draw on the same limiters as new comments. They do not go through add_comment, so an
  // edit neither reopens the thread nor sends mail.
  if (auto refused = refuse_comment_write(call)) return std::move(*refused);
  const std::string text = read_body(require_object(call.body));
  const auto found = path_comment(call);
  if (!found) return comment_not_found();
  if (!may_change(call, found->comment)) return forbidden();
  comments::edit_comment(call.db, found->comment.id, text, ctx.clock());
  return success();
}

// The author or an admin; deleting the opening comment removes the whole thread.
http::Response delete_comment(PortalCall& call, AppContext&) {
  const auto found = path_comment(call);
  if (!found) return comment_not_found();
  if (!may_change(call, found->comment)) return forbidden();
  db::Transaction transaction(call.db);
  // With comments A, B and C in that order, removing B leaves A and C, while removing A takes the
  // thread with other people's replies. The test and the deletion share one transaction.
  if (comments::opening_comment_id(call.db, found->place.thread.id) == found->comment.id) {
    comments::delete_thread(call.db, found->place.thread.id);
  } else {
    comments::delete_comment(call.db, found->comment.id);
  }
  transaction.commit();
  return success();
}

http::Response resolve_thread(PortalCall& call, AppContext& ctx) {
  const auto found = path_thread(call);
  if (!found) return thread_not_found();
  // Sight of the thread comes first, then the right to resolve, so a hidden thread is still
  // answered as not found.
  if (!may_resolve(call, found->thread)) return forbidden();
  comments::resolve(call.db, found->thread.id, call.current.user.id, ctx.clock());
  return success();
}

http::Response reopen_thread(PortalCall& call, AppContext&) {
  const auto found = path_thread(call);
  if (!found) return thread_not_found();
  if (!may_resolve(call, found->thread)) return forbidden();
  // The explicit way to reopen, open to admins and participants; add_comment does the same as a
  // side effect of a reply.
  comments::reopen(call.db, found->thread.id);
  return success();
}

http::Response mark_thread_read(PortalCall& call, AppContext& ctx) {
  const auto found = path_thread(call);
  if (!found) return thread_not_found();
  // Seeing the thread is enough here. The mark is stored for the caller's user id, so no write
  // permission is asked.
  comments::mark_read(call.db, found->thread.id, call.current.user.id, ctx.clock());
  return success();
}

// The guard is the same on every route, so finer rights are checked inside the handlers. The names
// in braces must match the keys the handlers and path lookups read.
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/versions/{versionId}/comments", Guard::portal, list_comments},
    {"POST", "/api/portal/versions/{versionId}/comments", Guard::portal, post_comment},
    {"POST", "/api/portal/versions/{versionId}/comments/pins", Guard::portal, create_pinned_thread},
    {"POST", "/api/portal/comment-threads/{threadId}/comments", Guard::portal, post_thread_comment},
    {"PATCH", "/api/portal/comments/{commentId}", Guard::portal, edit_comment},
    {"DELETE", "/api/portal/comments/{commentId}", Guard::portal, delete_comment},
    {"POST", "/api/portal/comment-threads/{threadId}/resolve", Guard::portal, resolve_thread},
    {"POST", "/api/portal/comment-threads/{threadId}/reopen", Guard::portal, reopen_thread},
    {"POST", "/api/portal/comment-threads/{threadId}/read", Guard::portal, mark_thread_read},
};

}  // namespace

void add_comment_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
