#pragma once

#include <cstddef>
#include <string>

namespace vellumdesk {

// `bytes` bytes from the operating system's cryptographic generator, as lowercase hex.
// Throws std::runtime_error when the generator cannot be initialised.
std::string random_hex_token(std::size_t bytes);

}  // namespace vellumdesk
