/*
 * Parses minisign public keys and signatures and verifies data or files against them with
 * libsodium. The parsers turn text into fixed-size arrays, and a signature's algorithm mark
 * decides whether the signed message is a hash or the raw bytes. Both verify functions end in
 * verify_signed, which checks the key id, the signature over the message and the signature over
 * the trusted comment. Malformed input and failed checks come back as refusals; only a failed
 * libsodium start throws.
 */
#include "minisign.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vellumdesk {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

void ensure_sodium() {
  // sodium_init returns 1 when the library is already set up, so repeated calls are fine and only
  // a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("cannot initialise libsodium");
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  ensure_sodium();
  text = trim(text);
  // Every 4 characters give at most 3 bytes, and the extra 3 cover a remainder. A 56-character key
  // line gets 14 * 3 + 3 = 45 bytes of room for its 42.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder can succeed after stopping at a foreign character. Comparing
  // end with the end of the text is what refuses trailing junk.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The views point into the given text, which must outlive them. A final newline adds no empty
// line, but blank lines in between are kept and count towards the positions the parsers use.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool verify_ed25519(const std::array<std::uint8_t, 64>& signature, const std::uint8_t* message,
                    std::size_t length, const MinisignPublicKey& key) {
  return crypto_sign_verify_detached(signature.data(), message, length, key.key.data()) == 0;
}

// The checks shared by both forms, once the signed message (hash or bytes) is known.
[[nodiscard]] Outcome<void> verify_signed(const MinisignPublicKey& key,
                                          const MinisignSignature& signature,
                                          const std::uint8_t* message, std::size_t length) {
  // The key id is a label stored beside the signature, not part of the signed message. Comparing
  // it first gives a wrong key its own message; the proof comes from the Ed25519 check below.
  if (signature.key_id != key.key_id) {
    return refuse("the signature was made with another key (key id " +
                  hex_key_id(signature.key_id) + ", expected " + hex_key_id(key.key_id) + ")");
  }
  if (!verify_ed25519(signature.signature, message, length, key)) {
    return refuse("the signature does not match the file");
  }
  // The global signature covers the 64 signature bytes followed by the trusted comment without its
  // prefix. This ties the comment to this one signature, so a comment moved over from another
  // signature is refused.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (!verify_ed25519(signature.global_signature, global.data(), global.size(), key)) {
    return refuse("the signature's trusted comment was altered");
  }
  return {};
}

// The legacy form signs the file's bytes themselves, and Ed25519 hashes them together with
// the signature's first half, so libsodium needs them as one piece: they are mapped from the
// file rather than copied onto the heap, which keeps them reclaimable page cache. Callers bound
// the size (the download limit).
[[nodiscard]] Outcome<void> verify_legacy_file(const MinisignPublicKey& key,
                                               const MinisignSignature& signature,
                                               const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuse("cannot read " + file.string());
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return refuse("cannot read " + file.string());
  }
  const auto length = static_cast<std::size_t>(info.st_size);
  // mmap rejects a length of zero, so an empty file is verified as a zero-length message with a
  // pointer to a dummy byte.
  if (length == 0) {
    close(fd);
    static constexpr std::uint8_t kNothing = 0;
    return verify_signed(key, signature, &kNothing, 0);
  }
  void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid after the descriptor is closed, so closing here covers the failure
  // path as well.
  close(fd);
  if (mapped == MAP_FAILED) return refuse("cannot read " + file.string());
  // Only a read-ahead hint; its result is ignored because failure changes speed, not the outcome.
  madvise(mapped, length, MADV_SEQUENTIAL);
  // The verdict must be computed before munmap, since the message pointer is dead afterwards.
  auto result = verify_signed(key, signature, static_cast<const std::uint8_t*>(mapped), length);
  munmap(mapped, length);
  return result;
}

}  // namespace

std::uint64_t key_id_number(const std::array<std::uint8_t, 8>& key_id) {
  // minisign reads the 8 bytes as a little-endian 64-bit number.
  std::uint64_t number = 0;
  // Going from the last byte to the first makes the last one the most significant: bytes 01 02
  // followed by zeros give 0x0201.
  for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) number = number << 8 | *byte;
  return number;
}

std::string hex_key_id(const std::array<std::uint8_t, 8>& key_id) {
  // Room for 16 hex digits and the terminator. No width is set, so leading zeros are dropped and
  // 0x0201 prints as "201".
  char text[17];
  std::snprintf(text, sizeof text, "%" PRIX64, key_id_number(key_id));
  return text;
}

Outcome<MinisignPublicKey> parse_minisign_key_file(std::string_view text) {
  const auto lines = lines_of(trim(text));
  std::string_view key_line;
  // Accepts the bare key line or a comment line followed by the key line. Outer blank space is
  // trimmed beforehand, so it does not affect the count.
  if (lines.size() == 1) {
    key_line = lines[0];
  } else if (lines.size() == 2 && lines[0].starts_with(kUntrustedPrefix)) {
    key_line = lines[1];
  } else {
    return refuse("the public key is not in minisign's form");
  }
  auto bytes = decode_base64(key_line);
  if (!bytes) return refuse("the public key is not valid base64");
  // 42 bytes are the 2-byte mark "Ed", 8 bytes of key id and 32 bytes of key, which fixes the
  // offsets 2 and 10 below.
  if (bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
    return refuse("the public key is not an Ed25519 minisign key");
  }
  MinisignPublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

Outcome<MinisignPublicKey> parse_minisign_public_key(std::string_view base64) {
  // This takes base64 of the whole key file, whose key line is base64 again, so decoding happens
  // twice. The inner parser copies into arrays, so nothing refers to this buffer after the return.
  auto file = decode_base64(base64);
  if (!file) return refuse("the public key is not valid base64");
  return parse_minisign_key_file(
      std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
}

Outcome<MinisignSignature> parse_minisign_signature(std::string_view base64) {
  auto file = decode_base64(base64);
  if (!file) return refuse("the signature is not valid base64");
  const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  const auto lines = lines_of(text);
  // Four lines are needed: untrusted comment, signature, trusted comment, global signature.
  // Further lines are ignored.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return refuse("the signature is not in minisign's form");
  }
  auto signature_bytes = decode_base64(lines[1]);
  auto global_bytes = decode_base64(lines[3]);
  if (!signature_bytes || !global_bytes) {
    return refuse("the signature is not valid base64");
  }
  // 74 bytes are the 2-byte algorithm mark, 8 bytes of key id and a 64-byte signature; the global
  // signature has no header.
  if (signature_bytes->size() != 74 || global_bytes->size() != 64) {
    return refuse("the signature has the wrong length");
  }
  MinisignSignature signature;
  const std::string algorithm(signature_bytes->begin(), signature_bytes->begin() + 2);
  // The two marks differ only in the case of the second letter: "ED" means the BLAKE2b hash was
  // signed, "Ed" the bytes themselves.
  if (algorithm == "ED") {
    signature.prehashed = true;
  } else if (algorithm == "Ed") {
    signature.prehashed = false;
  } else {
    return refuse("the signature uses an unknown algorithm");
  }
  std::copy_n(signature_bytes->begin() + 2, 8, signature.key_id.begin());
  std::copy_n(signature_bytes->begin() + 10, 64, signature.signature.begin());
  // Copied into a string because the line is a view into the decoded buffer, which ends with this
  // function. The text must stay byte for byte as signed, so it is not trimmed.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy_n(global_bytes->begin(), 64, signature.global_signature.begin());
  return signature;
}

Outcome<void> verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                              std::string_view data) {
  ensure_sodium();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  if (!signature.prehashed) return verify_signed(key, signature, bytes, data.size());
  // The digest must be the full 64 bytes, as that is the message a prehashed signature covers.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), bytes, data.size(), nullptr, 0);
  return verify_signed(key, signature, hash.data(), hash.size());
}

Outcome<void> verify_minisign_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                                   const std::filesystem::path& file) {
  ensure_sodium();
  if (!signature.prehashed) return verify_legacy_file(key, signature, file);
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("cannot read " + file.string());
  crypto_generichash_state state;
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  // BLAKE2b mixes the digest length into its state, so this length must equal the one given to the
  // final call.
  crypto_generichash_init(&state, nullptr, 0, hash.size());
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes still count. A
    // file of 100000 bytes arrives as 65536 and then 34464, and the second part is hashed before
    // the loop condition ends the loop.
    const auto count = in.gcount();
    if (count > 0) {
      crypto_generichash_update(&state, reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                static_cast<unsigned long long>(count));
    }
  }
  // The loop ends on end of file and on a read error alike. Without this test, a hash of part of
  // the file would be reported as a signature mismatch instead of a read failure.
  if (in.bad()) return refuse("cannot read " + file.string());
  crypto_generichash_final(&state, hash.data(), hash.size());
  return verify_signed(key, signature, hash.data(), hash.size());
}

}  // namespace vellumdesk
