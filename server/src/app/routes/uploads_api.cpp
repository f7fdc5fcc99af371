/*
 * Takes an upload through two calls, with the bytes travelling separately in between. The first
 * call checks the caller, the name, the type and the place, then stores an upload session with
 * fresh ids and answers with a signed PUT address. The second call finds that session by its
 * storage key and requires the request to match it. It then compares the arrived bytes with the
 * recorded count and writes file, version and usage rows in one transaction. Removing the session
 * in that same transaction is what lets a repeated confirmation be recognised by its version row.
 */
#include "app/routes/uploads_api.h"

#include "app/access/file_access.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/entry_names.h"
#include "app/rules/file_types.h"
#include "core/crypto.h"
#include "store/storage_usage.h"
#include "store/upload_sessions.h"

namespace vellumdesk {
namespace {

http::Response storage_limit_exceeded(std::int64_t limit_bytes) {
  return portal_error("storage_limit_exceeded", {{"limitBytes", limit_bytes}});
}

// A MIME type as a header may carry it: type "/" subtype, each a token of RFC 9110.
bool is_media_type(const std::string& type) {
  // Upper-case letters are refused here, so a caller passes the lower-cased result of
  // stored_content_type, not the raw value from the request.
  const auto is_token_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
  };
  const auto slash = type.find('/');
  // Both halves must hold something: "/png" and "image/" stop here.
  if (slash == std::string::npos || slash == 0 || slash + 1 == type.size()) return false;
  // Just the first slash is skipped, so a second one, as in "a/b/c", fails as a non-token
  // character.
  for (std::size_t i = 0; i < type.size(); ++i) {
    if (i != slash && !is_token_char(type[i])) return false;
  }
  return true;
}

// Writes the session row alone; file and version rows wait for confirm_upload. With fileId the
// upload becomes a new version of an existing file and folderId is not consulted; without it
// folderId is required.
http::Response request_upload_url(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const std::string content_type = stored_content_type(require_string(body, "contentType"));
  const std::string file_name = require_string(body, "fileName");
  const auto file_id = optional_string(body, "fileId");
  const auto folder_id = optional_string(body, "folderId");
  const auto replaces_file_id = optional_string(body, "replacesFileId");

  if (!may_upload(call.membership)) return portal_error("forbidden");
  if (!is_valid_entry_name(file_name)) return portal_error("invalid_name");
  if (!is_media_type(content_type)) return portal_error({"invalid_input", 400});
  // The extension and the type must share a row of the table. An empty contentType has already
  // become application/octet-stream, which the design row alone holds, so "logo.psd" passes and
  // "report.pdf" is refused.
  if (!file_category(file_name, content_type)) return portal_error("unsupported_file_type");
  const std::string role = uploader_role_of(call.membership);

  std::optional<FolderInTree> destination;
  if (file_id) {
    const auto existing = visible_file(call.db, call.organization, call.membership, *file_id);
    if (!existing) return portal_error("file_not_found");
    // Each side adds versions only to its own files.
    if (existing->file.uploaded_by_role != role) return portal_error("forbidden");
    // A new version goes where its file already lives, whatever folder the request names.
    destination = existing->place;
  } else {
    if (!folder_id) return portal_error("folder_requires_project");
    destination = visible_folder(call.db, call.organization, call.membership, *folder_id);
    if (!destination) return portal_error("folder_not_found");
  }
  // Applies to both branches above: neither a new file nor a new version may sit outside a
  // project.
  if (!destination->project_root()) return portal_error("folder_requires_project");

  if (replaces_file_id) {
    const auto replaced =
        visible_file(call.db, call.organization, call.membership, *replaces_file_id);
    // The replaced file must be in the destination folder; one elsewhere gets the same answer as
    // one the caller cannot see.
    if (!replaced || replaced->file.folder_id != destination->folder.id) {
      return portal_error("file_not_found");
    }
    if (!may_change_file(call.membership, replaced->file)) return portal_error("forbidden");
  } else if (!file_id && files::name_in_use(call.db, destination->folder.id, file_name, role)) {
    return portal_error("name_conflict");
  }

  const auto usage = storage_usage::of(call.db, call.organization.id);
  // The size is not known yet, so this turns away organisations already at or over the limit.
  // confirm_upload repeats the check with the real size.
  if (usage.used_bytes >= usage.limit_bytes) return storage_limit_exceeded(usage.limit_bytes);

  const Millis now = ctx.clock();
  upload_sessions::UploadSession session;
  session.id = random_id();
  session.organization_id = call.organization.id;
  // An existing file keeps its id, while a new file gets one now, before its row exists.
  // confirm_upload later tells the two cases apart by looking the id up.
  session.file_id = file_id.value_or(random_id());
  session.file_version_id = random_id();
  session.storage_key = storage::BlobStore::new_key();
  session.content_type = content_type;
  session.file_name = file_name;
  session.created_by = call.current.user.id;
  session.expires_at = now + storage::kUploadTicketLifetime;
  session.folder_id = destination->folder.id;
  session.replaces_file_id = replaces_file_id;
  // The session must be stored before the address is handed out, because the confirmation finds
  // the upload through it.
  upload_sessions::create(call.db, session, now);

  // The caller has to send the three ids back unchanged when confirming, and the Content-Type
  // given here is the one signed into the address.
  return json_response({{"uploadUrl", upload_address(call, ctx, session)},
                        {"method", "PUT"},
                        {"headers", {{"Content-Type", content_type}}},
                        {"fileId", session.file_id},
                        {"fileVersionId", session.file_version_id},
                        {"storageKey", session.storage_key}});
}

// A confirmation repeated after it succeeded answers success again.
bool already_confirmed(PortalCall& call, const std::string& storage_key,
                       const std::string& version_id) {
  // Version id, organisation and uploader must all match, so knowing a storage key is not enough
  // to be told that the upload succeeded.
  const auto version = files::find_version_by_storage_key(call.db, storage_key);
  return version && version->id == version_id && version->organization_id == call.organization.id &&
         version->uploaded_by == call.current.user.id;
}

// Everything before the transaction compares the request with the session and the disk. Everything
// inside it reads folders, files and usage again, since they may have changed after the ticket was
// issued.
http::Response confirm_upload(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const std::string content_type = stored_content_type(require_string(body, "contentType"));
  const std::string file_id = require_string(body, "fileId");
  const std::string version_id = require_string(body, "fileVersionId");
  const std::string file_name = require_string(body, "fileName");
  const std::string storage_key = require_string(body, "storageKey");
  const auto folder_id = optional_string(body, "folderId");
  const auto replaces_file_id = optional_string(body, "replacesFileId");

  // The key comes from the request and goes on to the blob store, so its form is checked before it
  // is used for any lookup.
  if (!storage::BlobStore::is_valid_key(storage_key))
    return portal_error({"upload_not_found", 404});
  const auto session = upload_sessions::find_by_storage_key(call.db, storage_key);
  // Another user's ticket answers as a missing one.
  if (!session || session->purpose != "file" || session->organization_id != call.organization.id ||
      session->created_by != call.current.user.id) {
    // A successful confirmation removes its session, so a retry lands here and is answered from
    // the version row instead.
    if (already_confirmed(call, storage_key, version_id)) {
      return json_response({{"success", true}});
    }
    return portal_error({"upload_not_found", 404});
  }
  const Millis now = ctx.clock();
  // A confirmation at exactly expires_at is still accepted.
  if (now > session->expires_at) return portal_error({"upload_not_found", 410});
  // folderId may be left out and is compared only when sent. replacesFileId must agree even in its
  // absence: omitting it for a session that has one is refused.
  if (session->file_id != file_id || session->file_version_id != version_id ||
      session->file_name != file_name || (folder_id && folder_id != session->folder_id) ||
      replaces_file_id != session->replaces_file_id) {
    return portal_error({"invalid_input", 400});
  }
  if (content_type != session->content_type) return portal_error("content_type_mismatch");

  const auto arrived = ctx.storage.blobs.incoming_size(storage_key);
  // The session must hold a received byte count and the incoming file must have exactly that size;
  // an upload that has not arrived, or whose size differs, cannot be confirmed.
  if (!arrived || !session->received_bytes ||
      static_cast<std::int64_t>(*arrived) != *session->received_bytes) {
    return portal_error({"upload_not_found", 409});
  }
  const auto size = static_cast<std::int64_t>(*arrived);
  const std::string role = uploader_role_of(call.membership);

  db::Transaction transaction(call.db);
  const auto destination =
      visible_folder(call.db, call.organization, call.membership, session->folder_id.value_or(""));
  if (!destination) return portal_error("folder_not_found");
  const auto existing = visible_file(call.db, call.organization, call.membership, file_id);
  const bool new_version = existing.has_value();
  // The id belongs to a file this caller cannot see. Without this check the code would go on to
  // insert a second file row under the same id.
  if (!new_version && files::exists(call.db, file_id)) return portal_error("file_not_found");
  if (new_version && existing->file.uploaded_by_role != role) {
    return portal_error("forbidden");
  }
  std::optional<FileInTree> replaced;
  if (replaces_file_id) {
    replaced = visible_file(call.db, call.organization, call.membership, *replaces_file_id);
    if (!replaced) return portal_error("file_not_found");
  }
  const auto usage = storage_usage::of(call.db, call.organization.id);
  // Filling the limit exactly is allowed: with a limit of 1000 and 900 used, 100 bytes pass and
  // 101 are refused.
  if (usage.used_bytes + size > usage.limit_bytes) {
    // A refusal for space ends the ticket. The removal is committed before the bytes are
    // discarded, so a failed commit leaves both session and bytes in place.
    upload_sessions::remove(call.db, storage_key);
    transaction.commit();
    ctx.storage.blobs.discard_incoming(storage_key);
    return storage_limit_exceeded(usage.limit_bytes);
  }

  // The file row comes before the version row that refers to it; for a new version of an existing
  // file it is already there.
  if (!new_version) {
    files::insert_file(call.db,
                       {file_id, call.organization.id, destination->folder.id, file_name,
                        content_type, call.current.user.id, role},
                       now);
  }
  files::insert_version(
      call.db,
      {version_id, file_id, file_name, content_type, size, storage_key, call.current.user.id, role},
      now);
  // Archiving the old file in the same transaction as the new rows means the replacement happens
  // whole or not at all.
  if (replaced) files::archive(call.db, replaced->file.id, now);
  storage_usage::add(call.db, call.organization.id, size);
  upload_sessions::remove(call.db, storage_key);

  // The bytes take their confirmed place inside the transaction's lifetime: when the commit
  // fails they are moved back, so that rows and bytes never disagree.
  if (!ctx.storage.blobs.publish(storage_key)) return portal_error("internal_error");
  try {
    transaction.commit();
  } catch (...) {
    ctx.storage.blobs.unpublish(storage_key);
    throw;
  }
  return json_response({{"success", true}});
}

constexpr Route kRoutes[] = {
    {"POST", "/api/portal/files/upload-url", Guard::portal, request_upload_url},
    {"POST", "/api/portal/files/upload-confirm", Guard::portal, confirm_upload},
};

}  // namespace

std::string upload_address(const PortalCall& call, AppContext& ctx,
                           const upload_sessions::UploadSession& session) {
  // The address carries the session's own expiry and content type, so the signed terms agree with
  // what confirm_upload later compares against.
  const storage::SignedAccess access{.method = "PUT",
                                     .storage_key = session.storage_key,
                                     .content_type = session.content_type,
                                     .disposition = "",
                                     .expires_at = session.expires_at,
                                     .organization_id = call.organization.id,
                                     .client_id = ""};
  return ctx.storage.address(ctx.hosts.origin_of(call.organization.slug), access);
}

void add_upload_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
