#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/clock.h"
#include "object_storage/blob_store.h"
#include "object_storage/url_signer.h"

namespace vellumdesk::storage {

inline constexpr std::uint64_t kMaxUploadBytes = 524'288'000;  // 500 MiB
inline constexpr std::uint64_t kMaxLogoBytes = 100'000;
inline constexpr Millis kUploadTicketLifetime = 60 * 60 * 1000;
inline constexpr Millis kPreviewLifetime = 60 * 60 * 1000;  // long enough to watch a video
inline constexpr Millis kDownloadLifetime = 5 * 60 * 1000;

// The storage service that receives and serves the bytes of files, under /storage/ on the
// portal hosts. Requests to it carry no session: the signed address is the permission.
struct Storage {
  Storage(const std::filesystem::path& root, std::string url_key)
      : blobs(root), signer(std::move(url_key)) {}

  // <origin>/storage/<key>?expires=…[&disposition=…][&client=…]&signature=…
  std::string address(const std::string& origin, const SignedAccess& access) const;

  BlobStore blobs;
  UrlSigner signer;
};

}  // namespace vellumdesk::storage
