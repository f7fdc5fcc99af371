/*
 * Wraps OpenSSL for random values, SHA-256 digests, HMAC, base64 and constant-time comparison. The
 * random helpers all draw through random_bytes, so its exception on a failed draw reaches their
 * callers too. Binary results travel in std::string as raw bytes, and to_hex or base64 turns them
 * into text. The functions share no state of their own.
 */
#include "core/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace vellumdesk {
namespace {

// Writes the high four bits first, so the byte 0xa7 gives "a7". The input has to be unsigned: a
// negative value shifted right would index outside kDigits.
std::string to_hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0xf]);
  }
  return out;
}

}  // namespace

std::string random_bytes(std::size_t count) {
  std::string out(count, '\0');
  // A count of zero returns an empty string without calling OpenSSL. RAND_bytes reports success
  // with exactly 1; other values mean the buffer holds no usable randomness.
  if (count > 0 &&
      RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  return out;
}

// 32 bytes encode to 44 base64 characters, the last of them one "=", so a token is 43 characters
// long.
std::string random_token() { return base64url(random_bytes(32)); }

std::string random_id() {
  const std::string raw = random_bytes(16);
  return to_hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string random_digits(std::size_t count) {
  std::string out;
  out.reserve(count);
  while (out.size() < count) {
    // Rejection sampling keeps every digit equally likely: 250 is the largest multiple of 10 <=
    // 256.
    const auto byte = static_cast<unsigned char>(random_bytes(1)[0]);
    // The values 0 to 249 give each digit 25 chances, for example 137 gives 7. Keeping 250 to 255
    // would favour the digits 0 to 5. A rejected byte adds nothing, and the loop draws again.
    if (byte < 250) out.push_back(static_cast<char>('0' + byte % 10));
  }
  return out;
}

std::string sha256_hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return to_hex(digest, sizeof digest);
}

std::string sha256_bytes(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
  // The buffer has room for OpenSSL's largest digest; HMAC sets size to the bytes written, 32 for
  // SHA-256, and only those are turned into hex.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &size)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return to_hex(digest, size);
}

std::string base64(std::string_view data) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends. Four bytes of data give 4 * 2 + 1 = 9, of which 8 are text.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
  // The returned length leaves out the NUL, so this cuts it off. Empty data ends as an empty
  // string.
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string base64url(std::string_view data) {
  std::string out = base64(data);
  while (!out.empty() && out.back() == '=') out.pop_back();
  // "+" and "/" have meanings of their own in URLs, so the URL-safe alphabet puts "-" and "_" in
  // their place.
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because CRYPTO_memcmp reads the same number of bytes from
  // both sides. Unequal lengths therefore answer at once; for equal lengths the time does not
  // depend on the contents.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vellumdesk
