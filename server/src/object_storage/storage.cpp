/*
 * Writes a signed access out as a URL, leaving out empty optional parts.
 */
#include "object_storage/storage.h"

namespace vellumdesk::storage {

std::string Storage::address(const std::string& origin, const SignedAccess& access) const {
  std::string url =
      origin + "/storage/" + access.storage_key + "?expires=" + std::to_string(access.expires_at);
  if (!access.disposition.empty()) url += "&disposition=" + access.disposition;
  if (!access.client_id.empty()) url += "&client=" + access.client_id;
  // The signature also covers the method, content type and organisation, which the URL does not
  // show; the verifier must fill in the same values.
  return url + "&signature=" + signer.sign(access);
}

}  // namespace vellumdesk::storage
