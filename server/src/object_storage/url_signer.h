#pragma once

#include <string>

#include "core/clock.h"

namespace vellumdesk::storage {

// What a signed storage address allows: one method on one storage key, with one content type
// and (for reads) one disposition, until `expires_at`, on the hosts of one organisation; and,
// for an address handed to a client's user, for that client only.
struct SignedAccess {
  std::string method;
  std::string storage_key;
  std::string content_type;
  std::string disposition;  // inline or attachment for reads, empty for uploads
  Millis expires_at = 0;
  std::string organization_id;
  std::string client_id;  // empty for the agency's own addresses
};

// Signs and checks storage addresses with a key only the server holds (HMAC-SHA256).
class UrlSigner {
 public:
  explicit UrlSigner(std::string key) : key_(std::move(key)) {}

  std::string sign(const SignedAccess& access) const;
  // True when the signature matches and the address has not expired at `now`.
  bool verify(const SignedAccess& access, const std::string& signature, Millis now) const;

 private:
  std::string key_;
};

}  // namespace vellumdesk::storage
