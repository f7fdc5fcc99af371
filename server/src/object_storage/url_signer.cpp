#include "object_storage/url_signer.h"

#include "core/crypto.h"

namespace vellumdesk::storage {
namespace {

// Newlines cannot occur in any part but the last (keys and ids are hex, content types are
// checked tokens), so the joined text names exactly one access.
std::string canonical(const SignedAccess& access) {
  return access.method + "\n" + access.storage_key + "\n" + access.content_type + "\n" +
         access.disposition + "\n" + std::to_string(access.expires_at) + "\n" +
         access.organization_id + "\n" + access.client_id;
}

}  // namespace

std::string UrlSigner::sign(const SignedAccess& access) const {
  return hmac_sha256_hex(key_, canonical(access));
}

bool UrlSigner::verify(const SignedAccess& access, const std::string& signature, Millis now) const {
  if (now > access.expires_at) return false;
  return constant_time_equal(sign(access), signature);
}

}  // namespace vellumdesk::storage
