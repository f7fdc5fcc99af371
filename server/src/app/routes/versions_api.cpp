/*
 * Handles what happens to a file version after upload: sharing, withdrawal, the client's decision,
 * archiving and signed read addresses. A handler first looks the version up as the caller may see
 * it, then checks the caller's role, and answers "not found" before "forbidden" for a version out
 * of sight. For shares, withdrawals and decisions, the rules of share_states judge the current
 * status and decision before anything is written. Sharing and deciding also send mail, and do so
 * inside the transaction that holds their writes.
 */
#include "app/routes/versions_api.h"

#include "app/access/file_access.h"
#include "app/json/responses.h"
#include "app/mail/review_mail.h"
#include "app/routes/route.h"
#include "app/rules/comment_text.h"
#include "app/rules/file_types.h"
#include "app/rules/share_states.h"
#include "core/crypto.h"
#include "store/comments.h"

namespace vellumdesk {
namespace {

http::Response version_not_found() { return portal_error("file_version_not_found"); }
http::Response invalid_transition() { return portal_error("invalid_review_transition"); }
http::Response success() { return json_response({{"success", true}}); }

// Reads the id from the route, so it fits just the routes whose path holds {versionId}; at()
// throws if the parameter is absent. An id the caller may not see gives nullopt, just like an
// unknown one.
std::optional<VersionInTree> path_version(PortalCall& call) {
  return visible_version(call.db, call.organization, call.membership,
                         call.request.path_params.at("versionId"));
}

// Status and decision travel together because share, withdraw and decide judge a transition from
// the pair.
ShareState state_of(const files::Version& version) {
  return {version.share_status, version.review_decision};
}

// Once read_share_request returns it, intent is "review" or "delivery", and a note, if present, is
// trimmed and holds visible text.
struct ShareRequest {
  std::string intent;
  std::optional<std::string> note;
};

// Throws ValidationError on bad input, before either share handler has looked up a version or
// opened a transaction.
ShareRequest read_share_request(const Json& body) {
  ShareRequest request{require_string(body, "intent"), optional_string(body, "note")};
  if (request.intent != "review" && request.intent != "delivery") {
    throw ValidationError("intent must be review or delivery");
  }
  // A blank note is no note; any other follows the rule of comments, where it is kept.
  if (request.note && !trim(*request.note).empty()) {
    // A note that has text but breaks the rule, such as one of 10,001 characters, fails the whole
    // request and is not silently dropped.
    request.note = checked_comment(*request.note);
    if (!request.note) throw ValidationError("note must hold visible text of reasonable length");
  } else {
    request.note.reset();
  }
  return request;
}

// The note that came with a share stays with the version, in its general thread.
void keep_share_note(PortalCall& call, AppContext& ctx, const files::Version& version,
                     const std::string& note) {
  // A version in the archive category gets no comment, though its note has already been passed to
  // the mail. A type found in no row gives nullopt, which is not equal to "archive", so the note
  // is kept.
  if (file_category(version.name, version.mime_type) == "archive") return;
  const Millis now = ctx.clock();
  const auto thread =
      comments::general_thread_or_new(call.db, version.id, call.current.user.id, now);
  comments::insert_comment(call.db, {random_id(), thread.id, call.current.user.id, note, true},
                           now);
}

// Shares one version and mails the client; nullopt when its state refuses the share.
std::optional<ShareOutcome> share_one(PortalCall& call, AppContext& ctx, const VersionInTree& found,
                                      const ShareRequest& request) {
  // Archived versions and the client's own uploads are refused before their share state is even
  // considered.
  if (found.version.archived_at || found.version.uploader_role == "client") return std::nullopt;
  const auto step = share(state_of(found.version), request.intent);
  if (step.outcome == ShareOutcome::refused) return std::nullopt;
  // Only a real change writes to the version. A reshare leaves the stored state alone, yet still
  // mails the client and keeps the note again.
  if (step.outcome == ShareOutcome::changed) {
    files::set_shared(call.db, found.version.id, *step.next.status, request.intent,
                      step.next.decision, call.current.user.id, ctx.clock());
  }
  mail_share(ctx, call.db, call.organization, found, request.intent, request.note);
  if (request.note) keep_share_note(call, ctx, found.version, *request.note);
  return step.outcome;
}

// A refusal returns before commit, so nothing done for a refused share is kept.
http::Response share_version(PortalCall& call, AppContext& ctx) {
  const auto request = read_share_request(require_object(call.body));
  const auto found = path_version(call);
  if (!found) return version_not_found();
  if (!is_staff(call.membership)) return portal_error("forbidden");
  db::Transaction transaction(call.db);
  if (!share_one(call, ctx, *found, request)) return invalid_transition();
  transaction.commit();
  return success();
}

// Shares several versions with one intent and note. An id that is not visible or whose state
// refuses is reported in its own entry and does not stop the rest, so the answer has one entry for
// each id, in request order.
http::Response share_versions(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const auto request = read_share_request(body);
  const auto ids = body.find("fileVersionIds");
  if (ids == body.end() || !ids->is_array()) throw ValidationError("fileVersionIds");
  if (!is_staff(call.membership)) return portal_error("forbidden");

  Json out = Json::array();
  db::Transaction transaction(call.db);
  for (const auto& id : *ids) {
    // Unlike a refused share, a non-text id abandons the batch: the exception leaves before
    // commit, so shares made earlier in the loop are not kept either.
    if (!id.is_string()) throw ValidationError("fileVersionIds holds text only");
    const std::string version_id = id.get<std::string>();
    // The lookup runs inside the transaction, so an id listed twice is judged the second time by
    // the state the first share left behind.
    const auto found = visible_version(call.db, call.organization, call.membership, version_id);
    const auto outcome = found ? share_one(call, ctx, *found, request) : std::nullopt;
    // For three ids, one newly shared, one shared before and one not visible, the statuses read
    // "shared", "already_shared" and "error".
    const char* status = !outcome                             ? "error"
                         : *outcome == ShareOutcome::reshared ? "already_shared"
                                                              : "shared";
    out.push_back({{"fileVersionId", version_id}, {"status", status}});
  }
  transaction.commit();
  return json_response(out);
}

// The rules decide just whether withdrawal is allowed; the version then goes back to draft
// whatever its earlier state was.
http::Response withdraw_version(PortalCall& call, AppContext&) {
  const auto found = path_version(call);
  if (!found) return version_not_found();
  if (!is_staff(call.membership)) return portal_error("forbidden");
  if (withdraw(state_of(found->version)).outcome == ShareOutcome::refused) {
    return invalid_transition();
  }
  files::set_draft(call.db, found->version.id);
  return success();
}

// Decisions belong to the client's side; the agency cannot approve its own work.
http::Response decide_version(PortalCall& call, AppContext& ctx, const std::string& decision) {
  const auto found = path_version(call);
  if (!found) return version_not_found();
  if (is_staff(call.membership)) return portal_error("forbidden");
  // State comes before the comment check below, so an archived or undecidable version answers
  // invalid_transition even when the client has not commented.
  if (found->version.archived_at ||
      decide(state_of(found->version), decision).outcome == ShareOutcome::refused) {
    return invalid_transition();
  }
  // Changes are asked for with words: the client says what should change before asking.
  if (decision == "changes_requested" &&
      !comments::client_commented_since_share(call.db, found->version.id)) {
    return portal_error("review_requires_comment");
  }
  // The decision and its mail call share one transaction; if the mail call throws, the decision is
  // not committed.
  db::Transaction transaction(call.db);
  files::set_review_decision(call.db, found->version.id, decision, call.current.user.id,
                             ctx.clock());
  // A user without a name is shown in the mail by email address, so the sentence has someone in
  // it.
  const std::string who =
      call.current.user.name.empty() ? call.current.user.email : call.current.user.name;
  mail_decision(ctx, call.db, call.organization, *found, decision, who);
  transaction.commit();
  return success();
}

http::Response approve_version(PortalCall& call, AppContext& ctx) {
  return decide_version(call, ctx, "approved");
}

http::Response request_changes(PortalCall& call, AppContext& ctx) {
  return decide_version(call, ctx, "changes_requested");
}

// Admins archive any version; others only the versions they uploaded.
http::Response archive_version(PortalCall& call, AppContext& ctx) {
  const auto found = path_version(call);
  if (!found) return version_not_found();
  if (!is_admin(call.membership) && found->version.uploaded_by != call.current.user.id) {
    return portal_error("forbidden");
  }
  // Archiving twice is refused, which keeps the time of the first archiving.
  if (found->version.archived_at) return portal_error("already_archived");
  files::archive_version(call.db, found->version.id, ctx.clock());
  return success();
}

// The caller chooses disposition and lifetime; key and type come from the version row. For a
// client the address also carries the client id, which is what allows the later check on use,
// while staff addresses leave it blank.
http::Response signed_url(PortalCall& call, AppContext& ctx, const std::string& disposition,
                          Millis lifetime) {
  const auto found = path_version(call);
  if (!found) return version_not_found();
  // An address in a client's hands is checked again when used: it reads the version only
  // while the version is still theirs to see.
  const storage::SignedAccess access{
      .method = "GET",
      .storage_key = found->version.storage_key,
      .content_type = found->version.mime_type,
      .disposition = disposition,
      .expires_at = ctx.clock() + lifetime,
      .organization_id = call.organization.id,
      .client_id = is_staff(call.membership) ? "" : call.membership.client_id.value_or("")};
  return json_response(
      {{"url", ctx.storage.address(ctx.hosts.origin_of(call.organization.slug), access)}});
}

// Needs no download right: whoever can see the version can preview it.
http::Response preview_url(PortalCall& call, AppContext& ctx) {
  return signed_url(call, ctx, "inline", storage::kPreviewLifetime);
}

http::Response download_url(PortalCall& call, AppContext& ctx) {
  if (!may_download(call.membership)) {
    // The lookup is there purely to choose the answer: a caller without the download right learns
    // "forbidden" about versions in view, and "not found" about others.
    if (!path_version(call)) return version_not_found();
    return portal_error("forbidden");
  }
  return signed_url(call, ctx, "attachment", storage::kDownloadLifetime);
}

// "versions/share" cannot be mistaken for a version id: it is a POST, and the route with
// {versionId} as its last segment is a DELETE.
constexpr Route kRoutes[] = {
    {"POST", "/api/portal/versions/share", Guard::portal, share_versions},
    {"DELETE", "/api/portal/versions/{versionId}", Guard::portal, archive_version},
    {"POST", "/api/portal/versions/{versionId}/share", Guard::portal, share_version},
    {"POST", "/api/portal/versions/{versionId}/withdraw", Guard::portal, withdraw_version},
    {"POST", "/api/portal/versions/{versionId}/approve", Guard::portal, approve_version},
    {"POST", "/api/portal/versions/{versionId}/request-changes", Guard::portal, request_changes},
    {"GET", "/api/portal/versions/{versionId}/preview-url", Guard::portal, preview_url},
    {"GET", "/api/portal/versions/{versionId}/download-url", Guard::portal, download_url},
};

}  // namespace

void add_version_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
