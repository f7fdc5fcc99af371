#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace vellumdesk {

// A minisign public key: an 8-byte key id and an Ed25519 key.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// A minisign signature file: the signature of a file (over its BLAKE2b-512 hash when
// prehashed, the default; over the bytes themselves in the legacy form) and a second,
// global signature binding the trusted comment to it.
struct MinisignSignature {
  bool prehashed = true;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The text of a public key file ("untrusted comment: …" then the key line), or the key
// line alone.
[[nodiscard]] Outcome<MinisignPublicKey> parse_minisign_key_file(std::string_view text);
// The form compiled into the program and carried by release manifests: the base64 text of
// the whole file.
[[nodiscard]] Outcome<MinisignPublicKey> parse_minisign_public_key(std::string_view base64);
[[nodiscard]] Outcome<MinisignSignature> parse_minisign_signature(std::string_view base64);

// Holds when `signature` is a good signature of `data` by `key`; otherwise why not.
[[nodiscard]] Outcome<void> verify_minisign(const MinisignPublicKey& key,
                                            const MinisignSignature& signature,
                                            std::string_view data);
// The same for a file on disk: read in pieces for a prehashed signature, mapped into memory
// (never copied onto the heap) for a legacy one.
[[nodiscard]] Outcome<void> verify_minisign_file(const MinisignPublicKey& key,
                                                 const MinisignSignature& signature,
                                                 const std::filesystem::path& file);

// A key id as minisign reads it (a little-endian number) and prints it (upper-case hex without
// leading zeros).
std::uint64_t key_id_number(const std::array<std::uint8_t, 8>& key_id);
std::string hex_key_id(const std::array<std::uint8_t, 8>& key_id);

}  // namespace vellumdesk
