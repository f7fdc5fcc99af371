#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "minisign.hpp"
#include "outcome.hpp"
#include "semantic_version.hpp"

namespace vellumdesk {

inline constexpr std::string_view kBadSignature = "the update's signature is not valid: ";

// The versions a trusted comment names: its words that read as semantic versions
// ("vellumdesk-desktop 0.14.0 linux-x86_64" names 0.14.0).
std::vector<SemanticVersion> versions_named_in(std::string_view trusted_comment);

// Checks an update archive on disk against its signature and the version it was offered
// as: a good minisign signature by `key` whose trusted comment names that version and no
// other, so an older signed archive served under a newer manifest is refused.
[[nodiscard]] Outcome<void> verify_release(const MinisignPublicKey& key,
                                           const MinisignSignature& signature,
                                           const std::filesystem::path& archive,
                                           const SemanticVersion& offered);

}  // namespace vellumdesk
