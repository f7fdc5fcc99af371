#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "outcome.hpp"
#include "semantic_version.hpp"

namespace vellumdesk {

// Where one platform's update archive lives and its minisign signature (the base64 text
// of the signature file).
struct ReleaseDownload {
  std::string url;
  std::string signature;
  std::optional<std::uint64_t> size;  // the archive's length in bytes, when the manifest says
};

// The document the update endpoint publishes.
struct UpdateManifest {
  SemanticVersion version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // RFC 3339, checked
  // Per platform key; entries without both fields are kept out.
  std::map<std::string, ReleaseDownload, std::less<>> platforms;
  // Used only when the manifest has no `platforms`: the same download for every platform.
  std::optional<ReleaseDownload> any_platform;
  nlohmann::json raw;
};

// The manifest, or the error text that fails the check.
[[nodiscard]] Outcome<UpdateManifest> parse_update_manifest(std::string_view body);

// The keys a platform looks for, most specific first: "<os>-<arch>-app", "<os>-<arch>".
std::array<std::string, 2> platform_keys(std::string_view os, std::string_view arch);
// The keys of the platform this program was built for (linux-x86_64, darwin-aarch64…).
std::array<std::string, 2> this_platform_keys();

// The first key present whose entry has both a URL and a signature, or the error naming the
// keys it tried.
[[nodiscard]] Outcome<ReleaseDownload> choose_download(const UpdateManifest& manifest,
                                                       std::span<const std::string> keys);

// Holds when `text` is an RFC 3339 date-time; otherwise why it is not one.
[[nodiscard]] Outcome<void> check_rfc3339(std::string_view text);

inline constexpr std::string_view kInvalidManifest =
    "Could not fetch a valid release JSON from the remote";

}  // namespace vellumdesk
