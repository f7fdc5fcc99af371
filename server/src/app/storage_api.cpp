/*
 * Receives uploaded bytes and serves stored versions under one path prefix. The entry point checks
 * the key and picks the handler by method. Both handlers look up the database record for the key,
 * rebuild the signed access from that record and the query, and verify the signature before
 * touching the blob store. An unknown key, a bad expiry and a bad signature all get the same
 * `invalid_key` answer, so the caller cannot tell them apart.
 */
#include "app/storage_api.h"

#include <fstream>

#include "app/file_types.h"
#include "app/responses.h"
#include "storage/byte_range.h"
#include "storage/content_disposition.h"
#include "store/files.h"
#include "store/upload_sessions.h"

namespace vellumdesk {
namespace {

constexpr std::string_view kPrefix = "/storage/";

// Stored bytes never run as a page of ours, whatever their type claims.
void add_safety_headers(http::Response& response) {
  // Keeps browsers from guessing another type than the declared one.
  response.set_header("X-Content-Type-Options", "nosniff");
  // The sandbox gives an opened file an origin of its own and no scripts.
  response.set_header("Content-Security-Policy", "sandbox; default-src 'none'");
}

http::Response storage_error(const std::string& code, int status) {
  http::Response response = portal_error(code, status);
  add_safety_headers(response);
  return response;
}

std::optional<Millis> expiry_of(const http::Request& request) {
  const auto text = request.query_value("expires");
  // Eighteen digits fit a signed 64-bit number, so `stoll` below cannot overflow and throw. As
  // only digits pass, signs and spaces are refused too.
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(*text);
}

http::Response receive_upload(AppContext& ctx, http::Request& request, const std::string& key) {
  const auto expires = expiry_of(request);
  const auto signature = request.query_value("signature").value_or("");
  auto db = ctx.database.acquire();
  const auto session = upload_sessions::find_by_storage_key(*db, key);
  if (!session || !expires) return storage_error("invalid_key", 403);
  const Millis now = ctx.clock();
  // The content type comes from the session, not from the request, so the signature is checked
  // against the type recorded for this upload.
  const storage::SignedAccess access{"PUT", key, session->content_type, "", *expires};
  // Two time limits apply, the signed one and the session's own; the session still accepts an
  // upload in the very millisecond it expires.
  if (!ctx.storage.signer.verify(access, signature, now) || now > session->expires_at) {
    return storage_error("invalid_key", 403);
  }
  const auto sent_type = stored_content_type(request.header("Content-Type").value_or(""));
  if (sent_type != session->content_type) return storage_error("content_type_mismatch", 415);
  if (request.body.size() > storage::kMaxUploadBytes) return storage_error("file_too_large", 413);

  auto upload = ctx.storage.blobs.begin_upload(key);
  // The session is marked as received only after the commit, so a failed write leaves it unmarked.
  if (!upload.write(request.body.data(), request.body.size()) || !upload.commit()) {
    return storage_error("internal_error", 500);
  }
  upload_sessions::set_received(*db, key, static_cast<std::int64_t>(upload.written()));
  http::Response response = json_response({{"success", true}});
  add_safety_headers(response);
  return response;
}

http::Response serve_version(AppContext& ctx, http::Request& request, const std::string& key) {
  const auto expires = expiry_of(request);
  const auto disposition = request.query_value("disposition").value_or("");
  const auto signature = request.query_value("signature").value_or("");
  std::optional<files::Version> version;
  {
    // The block ends the use of the connection before the file is read, so a large file does not
    // hold it.
    auto db = ctx.database.acquire();
    version = files::find_version_by_storage_key(*db, key);
  }
  if (!version || !expires || (disposition != "inline" && disposition != "attachment")) {
    return storage_error("invalid_key", 403);
  }
  // The disposition is part of what is verified, so an address signed for `inline` does not work
  // as `attachment`.
  const storage::SignedAccess access{"GET", key, version->mime_type, disposition, *expires};
  if (!ctx.storage.signer.verify(access, signature, ctx.clock())) {
    return storage_error("invalid_key", 403);
  }

  // Interim: the answered part is read into memory until the HTTP layer streams files.
  std::ifstream in(ctx.storage.blobs.object_path(key), std::ios::binary | std::ios::ate);
  if (!in) return storage_error("not_found", 404);
  // The stream was opened at its end, so its position is the file size.
  const auto size = static_cast<std::uint64_t>(in.tellg());
  const auto range = storage::read_range(request.header("Range"), size);

  http::Response response;
  add_safety_headers(response);
  response.set_header("Accept-Ranges", "bytes");
  response.set_header("Cache-Control", "private, max-age=300");
  response.set_header("Content-Disposition",
                      storage::content_disposition(disposition, version->name));
  if (range.kind == storage::RangeRequest::unsatisfiable) {
    response.status = 416;
    response.content_type = "text/plain";
    response.body = "Range not satisfiable";
    response.set_header("Content-Range", "bytes */" + std::to_string(size));
    return response;
  }
  response.content_type = version->mime_type;
  // An empty file must leave here, since `size - 1` would wrap round to the largest unsigned
  // value.
  if (size == 0) return response;
  // Both ends are inclusive: a file of 1000 bytes is 0 to 999 as a whole, and a part from 200 to
  // 299 is 100 bytes, announced as "bytes 200-299/1000".
  storage::ByteRange part{0, size - 1};
  if (range.kind == storage::RangeRequest::partial) {
    part = range.range;
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(part.first) + "-" +
                                             std::to_string(part.last) + "/" +
                                             std::to_string(size));
  }
  response.body.resize(part.length());
  // Needed for a whole file as well, because the stream still stands at the end.
  in.seekg(static_cast<std::streamoff>(part.first));
  in.read(response.body.data(), static_cast<std::streamsize>(part.length()));
  return response;
}

}  // namespace

bool is_storage_path(const std::string& path) {
  return path.compare(0, kPrefix.size(), kPrefix) == 0;
}

// Call only when `is_storage_path` is true: `substr` throws on a path shorter than the prefix. The
// key is validated before either handler uses it.
http::Response handle_storage_request(AppContext& ctx, http::Request& request) {
  const std::string key = request.path.substr(kPrefix.size());
  if (!storage::BlobStore::is_valid_key(key)) return storage_error("not_found", 404);
  if (request.method == "PUT") return receive_upload(ctx, request, key);
  if (request.method == "GET") return serve_version(ctx, request, key);
  return storage_error("not_found", 405);
}

}  // namespace vellumdesk
