/*
 * Ties an archive's minisign signature to the version it is offered as: the file is verified
 * first, and only then are versions read from the trusted comment.
 */
#include "release_signature.hpp"

namespace vellumdesk {

std::vector<SemanticVersion> versions_named_in(std::string_view trusted_comment) {
  std::vector<SemanticVersion> versions;
  std::size_t start = 0;
  while (start < trusted_comment.size()) {
    // After the last word the search gives npos; capped at the size, `end + 1` ends the loop
    // instead of wrapping to 0.
    const auto end = std::min(trusted_comment.find_first_of(" \t", start), trusted_comment.size());
    if (auto version = SemanticVersion::parse(trusted_comment.substr(start, end - start))) {
      versions.push_back(*version);
    }
    start = end + 1;
  }
  return versions;
}

Outcome<void> verify_release(const MinisignPublicKey& key, const MinisignSignature& signature,
                             const std::filesystem::path& archive, const SemanticVersion& offered) {
  if (auto verified = verify_minisign_file(key, signature, archive); !verified) {
    return refuse(std::string(kBadSignature) + verified.error());
  }
  const auto named = versions_named_in(signature.trusted_comment);
  if (named.empty()) {
    return refuse(std::string(kBadSignature) + "its trusted comment names no version");
  }
  // One match is not enough: a comment naming both 0.13.0 and 0.14.0 is refused for 0.14.0.
  for (const auto& version : named) {
    if (version != offered) {
      return refuse(std::string(kBadSignature) + "it was made for version " + version.to_string() +
                    ", not for the offered " + offered.to_string());
    }
  }
  return {};
}

}  // namespace vellumdesk
