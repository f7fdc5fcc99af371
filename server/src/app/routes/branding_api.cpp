/*
 * Lets a portal read and change its organization's brand color and logo, and serves the logo to
 * whoever asks. A logo takes three steps: request_logo_upload records a ticket and returns an
 * address, the client sends the bytes there, and confirm_logo_upload checks them against the
 * ticket, sanitizes them and stores the result under a new key. The key linked to the organization
 * is that of the sanitized copy, not of the upload. Files and database rows share no transaction,
 * so the order of steps keeps a row from pointing at a removed file.
 */
#include "app/routes/branding_api.h"

#include <fstream>
#include <iterator>
#include <regex>

#include "app/access/host_organization.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/routes/uploads_api.h"
#include "app/rules/entry_names.h"
#include "content/svg_sanitizer.h"
#include "core/crypto.h"
#include "http/file_response.h"
#include "object_storage/content_disposition.h"
#include "store/organizations.h"
#include "store/upload_sessions.h"

namespace vellumdesk {
namespace {

// Used for the routes as well as for the address that read_branding returns, so the two cannot
// drift apart.
constexpr const char* kLogoPath = "/api/portal/branding/logo";
constexpr const char* kSvgType = "image/svg+xml";

// Accepts exactly six hex digits after the sign: "#1a2B3c" passes, "#fff" and "1a2b3c" do not. The
// pattern is static because building a regex on each call is costly.
bool is_hex_color(const std::string& text) {
  static const std::regex pattern("^#[0-9a-fA-F]{6}$");
  return std::regex_match(text, pattern);
}

// An unset value is sent as null, so the field is present in the answer either way.
Json optional_json(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

http::Response read_branding(PortalCall& call, AppContext& ctx) {
  const Branding branding = organizations::branding(call.db, call.organization.id);
  // Stays null when there is no logo. Otherwise it becomes a full address on the organization's
  // own origin, with the first 12 characters of the storage key as its version.
  Json logo_url = nullptr;
  if (branding.logo_storage_key) {
    // The key in the address makes a replaced logo a new address, so no cache shows the old one.
    logo_url = ctx.hosts.origin_of(call.organization.slug) + kLogoPath +
               "?v=" + branding.logo_storage_key->substr(0, 12);
  }
  return json_response({{"primaryColor", optional_json(branding.primary_color)},
                        {"logoUrl", logo_url},
                        {"logoFileName", optional_json(branding.logo_file_name)}});
}

http::Response update_branding(PortalCall& call, AppContext& ctx) {
  const std::string color = require_string(require_object(call.body), "primaryColor");
  if (!is_hex_color(color)) return portal_error("invalid_color");
  organizations::set_primary_color(call.db, call.organization.id, color, ctx.clock());
  return json_response({{"success", true}});
}

http::Response request_logo_upload(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const std::string content_type = require_string(body, "contentType");
  const std::string file_name = require_string(body, "fileName");
  if (!is_valid_entry_name(file_name)) return portal_error("invalid_name");
  if (content_type != kSvgType) return portal_error("unsupported_file_type");

  const Millis now = ctx.clock();
  // Records what confirm_logo_upload later compares: organization, creator, purpose, file name,
  // content type and expiry. A field added to that check has to be filled in here too.
  upload_sessions::UploadSession session;
  session.id = random_id();
  session.organization_id = call.organization.id;
  session.storage_key = storage::BlobStore::new_key();
  session.content_type = content_type;
  session.file_name = file_name;
  session.created_by = call.current.user.id;
  session.expires_at = now + storage::kUploadTicketLifetime;
  session.purpose = "logo";
  upload_sessions::create(call.db, session, now);

  // The client needs storageKey again, as it must send it back to confirm the upload.
  return json_response({{"uploadUrl", upload_address(call, ctx, session)},
                        {"method", "PUT"},
                        {"headers", {{"Content-Type", content_type}}},
                        {"storageKey", session.storage_key}});
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Nothing is returned only when the file cannot be opened; an empty file gives an empty string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stores the sanitised document under a fresh key; nothing on failure.
std::optional<std::string> store_object(const storage::BlobStore& blobs, const std::string& bytes) {
  const std::string key = storage::BlobStore::new_key();
  auto upload = blobs.begin_upload(key);
  // The steps run in order and stop at the first that fails, after which the partial upload under
  // this key is discarded. The caller gets a key only once the object is published.
  if (!upload.write(bytes.data(), bytes.size()) || !upload.commit() || !blobs.publish(key)) {
    blobs.discard_incoming(key);
    return std::nullopt;
  }
  return key;
}

http::Response confirm_logo_upload(PortalCall& call, AppContext& ctx) {
  const Json& body = require_object(call.body);
  const std::string content_type = require_string(body, "contentType");
  const std::string file_name = require_string(body, "fileName");
  const std::string storage_key = require_string(body, "storageKey");

  // The key comes from the client, so its form is checked before it is used for a lookup or a file
  // path.
  if (!storage::BlobStore::is_valid_key(storage_key))
    return portal_error({"upload_not_found", 404});
  const auto session = upload_sessions::find_by_storage_key(call.db, storage_key);
  // Someone else's ticket, or one for another purpose, gets the same 404 as a key that does not
  // exist, so the answer does not reveal it.
  if (!session || session->purpose != "logo" || session->organization_id != call.organization.id ||
      session->created_by != call.current.user.id) {
    return portal_error({"upload_not_found", 404});
  }
  const Millis now = ctx.clock();
  // The last moment still counts: a ticket is refused only when now is past expires_at.
  if (now > session->expires_at) return portal_error({"upload_not_found", 410});
  if (file_name != session->file_name) return portal_error({"invalid_input", 400});
  if (content_type != session->content_type) return portal_error("content_type_mismatch");
  const auto arrived = ctx.storage.blobs.incoming_size(storage_key);
  // The size in storage must equal the byte count recorded for the ticket. If either is missing or
  // they differ, the answer is 409 and the ticket stays, so the client can confirm again once the
  // upload is complete.
  if (!arrived || !session->received_bytes ||
      static_cast<std::int64_t>(*arrived) != *session->received_bytes) {
    return portal_error({"upload_not_found", 409});
  }

  // The ticket is used up whatever the bytes turn out to be.
  upload_sessions::remove(call.db, storage_key);
  // Tested before the file is read, because read_file loads all of it into memory. A logo of
  // exactly kMaxLogoBytes is accepted.
  if (*arrived > storage::kMaxLogoBytes) {
    ctx.storage.blobs.discard_incoming(storage_key);
    return portal_error("logo_too_large");
  }
  if (!ctx.storage.blobs.publish(storage_key)) return portal_error("internal_error");
  const auto uploaded = read_file(ctx.storage.blobs.object_path(storage_key));
  // Removed before the read result is even looked at, so the raw upload goes on the failing paths
  // below as well.
  ctx.storage.blobs.remove(storage_key);
  if (!uploaded) return portal_error("internal_error");
  const auto clean = svg::sanitize(*uploaded);
  if (!clean) return portal_error("unsafe_svg_content");
  const auto clean_key = store_object(ctx.storage.blobs, *clean);
  if (!clean_key) return portal_error("internal_error");

  std::optional<std::string> replaced;
  try {
    db::Transaction transaction(call.db);
    replaced = organizations::set_logo(call.db, call.organization.id, *clean_key, file_name,
                                       kSvgType, now);
    transaction.commit();
  } catch (...) {
    // The new object is already published but no row refers to it, so it would be left behind if
    // the database change failed.
    ctx.storage.blobs.remove(*clean_key);
    throw;
  }
  // The old logo is deleted only after the commit. Done earlier, a failed transaction would leave
  // the organization pointing at a missing file.
  if (replaced) ctx.storage.blobs.remove(*replaced);
  return json_response({{"success", true}});
}

http::Response delete_logo(PortalCall& call, AppContext& ctx) {
  // The row is cleared first and the file removed after, for the same reason as in
  // confirm_logo_upload. Deleting when there is no logo also succeeds.
  const auto removed = organizations::clear_logo(call.db, call.organization.id, ctx.clock());
  if (removed) ctx.storage.blobs.remove(*removed);
  return json_response({{"success", true}});
}

// Whoever sees the portal sees its logo, so it needs no session; the headers keep the document
// inert wherever it is opened (no script, no plug-ins, no outside loads, no sniffing).
http::Response serve_logo(http::Request& request, AppContext& ctx) {
  std::optional<Branding> branding;
  {
    // The block ends the use of the database connection before the file is opened, so serving the
    // logo does not hold one.
    auto db = ctx.database.acquire();
    if (const auto organization = organization_of_host(ctx, *db, request.host_name())) {
      branding = organizations::branding(*db, organization->id);
    }
  }
  if (!branding || !branding->logo_storage_key) return portal_error({"not_found", 404});
  auto response = http::file_response(ctx.storage.blobs.object_path(*branding->logo_storage_key),
                                      kSvgType, request);
  if (!response) return portal_error({"not_found", 404});
  response->set_header("X-Content-Type-Options", "nosniff");
  // Inline styles and data: images are let through because drawings often rely on them; everything
  // else falls under 'none'.
  response->set_header("Content-Security-Policy",
                       "default-src 'none'; img-src data:; style-src 'unsafe-inline'; sandbox");
  response->set_header(
      "Content-Disposition",
      storage::content_disposition("inline", branding->logo_file_name.value_or("logo.svg")));
  // Lets pages on other origins show the logo.
  response->set_header("Cross-Origin-Resource-Policy", "cross-origin");
  // An hour of caching by anyone is acceptable because read_branding gives a replaced logo a new
  // "v" value. That value is not read here: the current logo is served whatever it says.
  response->set_header("Cache-Control", "public, max-age=3600");
  return *response;
}

// Reading needs portal access, changes need an administrator, and only the logo image itself is
// open.
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/branding", Guard::portal, read_branding},
    {"PATCH", "/api/portal/branding", Guard::portal_admin, update_branding},
    {"POST", "/api/portal/branding/logo/upload-url", Guard::portal_admin, request_logo_upload},
    {"POST", "/api/portal/branding/logo/upload-confirm", Guard::portal_admin, confirm_logo_upload},
    {"DELETE", kLogoPath, Guard::portal_admin, delete_logo},
    {"GET", kLogoPath, Guard::open, serve_logo},
};

}  // namespace

void add_branding_routes(http::Router& router, AppContext& ctx) {
  add_routes(router, ctx, kRoutes);
}

}  // namespace vellumdesk
