/*
 * Takes uploads by signed PUT and serves stored versions by signed GET under /storage/. An upload
 * is judged from its head alone: plan_storage_body either answers with a refusal or sets a byte
 * limit and an UploadSink, which receives the body and records its size. A read finds the version
 * by its key, rebuilds what was signed from the stored record and the query, and opens the file
 * only after the signature holds. Both ways tie the address to the organisation of the host asked.
 */
#include "app/routes/storage_api.h"

#include "app/access/file_access.h"
#include "app/access/host_organization.h"
#include "app/json/responses.h"
#include "app/rules/file_types.h"
#include "http/file_response.h"
#include "object_storage/content_disposition.h"
#include "store/files.h"
#include "store/upload_sessions.h"

namespace vellumdesk {
namespace {

constexpr std::string_view kPrefix = "/storage/";

// Stored bytes never run as a page of ours, whatever their type claims.
void add_stored_bytes_headers(http::Response& response) {
  // nosniff keeps the browser to the declared type, and a sandbox policy with no exceptions gives
  // the content an origin of its own and runs no scripts.
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Content-Security-Policy", "sandbox; default-src 'none'");
}

http::Response storage_error(ApiError error) {
  http::Response response = portal_error(error);
  add_stored_bytes_headers(response);
  return response;
}

// The path must already have passed is_storage_path, since substr throws on one shorter than the
// prefix. The key may hold slashes: "/storage/a/b" gives "a/b".
std::string storage_key_of(const http::Request& request) {
  return request.path.substr(kPrefix.size());
}

std::optional<Millis> expiry_of(const http::Request& request) {
  const auto text = request.query_value("expires");
  // Eighteen digits at most, so the largest value, 999999999999999999, fits in 64 bits and stoll
  // cannot overflow. The digit test below also refuses the signs and leading spaces that stoll
  // would accept.
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(*text);
}

// An address handed to a client's user reads the version only while that client may still see
// it: a withdrawal, an archive or a move out of their projects ends it.
bool still_theirs(db::Connection& db, const Organization& organization,
                  const std::string& client_id, const std::string& version_id) {
  // This membership is made up for the question and never stored. It carries what marks a client's
  // user, so the answer comes from the same rule that their portal requests meet.
  Membership client_user;
  client_user.organization_id = organization.id;
  client_user.role = "client";
  client_user.client_id = client_id;
  return visible_version(db, organization, client_user, version_id).has_value();
}

// Writes one transfer to a temporary file that takes the key's name only when it arrived
// whole; anything else leaves nothing behind.
class UploadSink : public http::BodySink {
 public:
  // key_ must stay declared before upload_: members are initialised in that order, and
  // begin_upload reads key_.
  UploadSink(AppContext& ctx, std::string key)
      : ctx_(ctx), key_(std::move(key)), upload_(ctx.storage.blobs.begin_upload(key_)) {}

  bool write(std::string_view piece) override {
    return upload_ && upload_->write(piece.data(), piece.size());
  }

  http::Response finish(http::Request&, http::BodyEnd end) override {
    if (end == http::BodyEnd::too_large) {
      // Dropping an upload that was not committed is what discards its temporary file.
      upload_.reset();
      return storage_error("file_too_large");
    }
    // The order of the tests matters: commit runs only for a complete body with an open upload, so
    // a broken transfer never takes the key's name. An upload that could not be opened ends here
    // too.
    if (end != http::BodyEnd::complete || !upload_ || !upload_->commit()) {
      upload_.reset();
      return storage_error("internal_error");
    }
    // The size has to be read before the reset, which destroys the upload.
    const auto received = static_cast<std::int64_t>(upload_->written());
    upload_.reset();
    // The connection is taken only now, so none is held while the body arrives. The size is
    // recorded after the commit, so it describes a file that is already in place.
    auto db = ctx_.database.acquire();
    upload_sessions::set_received(*db, key_, received);
    http::Response response = json_response({{"success", true}});
    add_stored_bytes_headers(response);
    return response;
  }

 private:
  AppContext& ctx_;
  std::string key_;
  std::optional<storage::BlobStore::Upload> upload_;
};

// Answers the refusal of a transfer, or nothing and the most bytes the ticket allows.
std::optional<http::Response> refuse_upload(AppContext& ctx, const http::Request& head,
                                            const std::string& key, std::uint64_t& limit) {
  if (head.method != "PUT") return storage_error({"not_found", 405});
  if (!storage::BlobStore::is_valid_key(key)) return storage_error({"not_found", 404});
  const auto expires = expiry_of(head);
  const auto signature = head.query_value("signature").value_or("");
  auto db = ctx.database.acquire();
  const auto session = upload_sessions::find_by_storage_key(*db, key);
  const auto organization = organization_of_host(ctx, *db, head.host_name());
  // An unknown key, an unreadable expiry and an unknown host share one code, as do the failures of
  // the test below, so the sender does not learn which part was wrong.
  if (!session || !expires || !organization) return storage_error("invalid_key");
  const Millis now = ctx.clock();
  // The type comes from the session and not from the request, so the signature is tested against
  // what was recorded for the ticket. An upload has no disposition or client, and these stay
  // empty.
  const storage::SignedAccess access{.method = "PUT",
                                     .storage_key = key,
                                     .content_type = session->content_type,
                                     .disposition = "",
                                     .expires_at = *expires,
                                     .organization_id = organization->id,
                                     .client_id = ""};
  // Two ends apply: the one in the address, which the signature covers, and the session's own. At
  // exactly the session's expires_at the upload is still accepted.
  if (!ctx.storage.signer.verify(access, signature, now) || now > session->expires_at ||
      session->organization_id != organization->id) {
    return storage_error("invalid_key");
  }
  // The header goes through stored_content_type before the comparison, and a missing one counts as
  // empty text. This comes after the signature, so only the holder of a valid ticket hears about a
  // mismatch.
  const auto sent_type = stored_content_type(head.header("Content-Type").value_or(""));
  if (sent_type != session->content_type) return storage_error("content_type_mismatch");
  // The limit follows the purpose recorded in the session, so the sender cannot choose it.
  limit = session->purpose == "logo" ? storage::kMaxLogoBytes : storage::kMaxUploadBytes;
  return std::nullopt;
}

}  // namespace

bool is_storage_path(const std::string& path) {
  return path.compare(0, kPrefix.size(), kPrefix) == 0;
}

http::BodyPlan plan_storage_body(AppContext& ctx, http::Request& head) {
  http::BodyPlan plan;
  const std::string key = storage_key_of(head);
  std::uint64_t limit = 0;
  // A refusal leaves the plan without a sink, so no temporary file is begun for it.
  if (auto refusal = refuse_upload(ctx, head, key, limit)) {
    plan.answer = std::move(refusal);
    return plan;
  }
  plan.limit = limit;
  plan.sink = std::make_unique<UploadSink>(ctx, key);
  return plan;
}

http::Response handle_storage_request(AppContext& ctx, http::Request& request) {
  const std::string key = storage_key_of(request);
  if (request.method != "GET") return storage_error({"not_found", 405});
  // The key is tested before it is used for a lookup or turned into a path on disk.
  if (!storage::BlobStore::is_valid_key(key)) return storage_error({"not_found", 404});
  const auto expires = expiry_of(request);
  const auto disposition = request.query_value("disposition").value_or("");
  const auto client_id = request.query_value("client").value_or("");
  const auto signature = request.query_value("signature").value_or("");
  std::optional<files::Version> version;
  {
    // The connection lives only in this block and is given back before the file is opened. The
    // version is declared outside because the answer below still needs its type and name.
    auto db = ctx.database.acquire();
    const auto organization = organization_of_host(ctx, *db, request.host_name());
    if (!organization || !expires || (disposition != "inline" && disposition != "attachment")) {
      return storage_error("invalid_key");
    }
    version = files::find_version_by_storage_key(*db, key);
    // A key that belongs to another organisation answers just like an unknown one.
    if (!version || version->organization_id != organization->id) {
      return storage_error("invalid_key");
    }
    // Expiry, disposition and client come from the query but are part of what was signed, so
    // changing "inline" to "attachment" in an address makes the signature fail.
    const storage::SignedAccess access{.method = "GET",
                                       .storage_key = key,
                                       .content_type = version->mime_type,
                                       .disposition = disposition,
                                       .expires_at = *expires,
                                       .organization_id = organization->id,
                                       .client_id = client_id};
    if (!ctx.storage.signer.verify(access, signature, ctx.clock())) {
      return storage_error("invalid_key");
    }
    // The signature shows only that the address was right when it was made, so an address that
    // names a client is tested against the present state at each read.
    if (!client_id.empty() && !still_theirs(*db, *organization, client_id, version->id)) {
      return storage_error("invalid_key");
    }
  }
  auto response =
      http::file_response(ctx.storage.blobs.object_path(key), version->mime_type, request);
  // The version can be on record while its bytes cannot be served; that is a 404, not a bad key.
  if (!response) return storage_error({"not_found", 404});
  add_stored_bytes_headers(*response);
  // Shared caches may not keep the bytes; the user's own browser may reuse them for 300 seconds,
  // or five minutes.
  response->set_header("Cache-Control", "private, max-age=300");
  response->set_header("Content-Disposition",
                       storage::content_disposition(disposition, version->name));
  return *response;
}

}  // namespace vellumdesk
