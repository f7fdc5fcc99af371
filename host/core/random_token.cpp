/*
 * Turns random bytes from libsodium into a hex string with two digits per byte.
 */
#include "random_token.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace vellumdesk {

std::string random_hex_token(std::size_t bytes) {
  if (sodium_init() < 0) throw std::runtime_error("cannot initialise the random generator");
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // sodium_bin2hex also writes a closing NUL: 16 bytes need 33 characters, cut to 32 below.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

}  // namespace vellumdesk
