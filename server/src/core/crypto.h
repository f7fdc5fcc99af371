#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumdesk {

// All randomness comes from OpenSSL's CSPRNG; a failure to draw is fatal (throws).
std::string random_bytes(std::size_t count);

// 256-bit bearer token, URL-safe base64 without padding.
std::string random_token();

// Opaque 128-bit record identifier (32 lowercase hex digits).
std::string random_id();

// A string of `count` decimal digits, uniformly distributed.
std::string random_digits(std::size_t count);

std::string sha256_hex(std::string_view data);
// The 32 raw bytes of the digest.
std::string sha256_bytes(std::string_view data);
std::string hmac_sha256_hex(std::string_view key, std::string_view data);

std::string base64(std::string_view data);
std::string base64url(std::string_view data);

// Compares in time independent of where the strings differ.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace vellumdesk
