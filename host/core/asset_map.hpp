#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace vellumdesk {

// One file of the built user interface, stored brotli-compressed inside the executable.
// The key is the file's path below the web root without a leading slash ("index.html").
struct EmbeddedAsset {
  std::string_view key;
  const std::uint8_t* compressed;
  std::size_t compressed_size;
  std::size_t raw_size;
};

// Provided by the generated asset table linked into each executable.
std::span<const EmbeddedAsset> embedded_assets();

class AssetMap {
 public:
  explicit AssetMap(std::span<const EmbeddedAsset> assets);

  const EmbeddedAsset* find(std::string_view key) const;

  // Maps a request path of the private scheme to an entry: the path itself, then with
  // ".html", then with "/index.html", and finally the entry page, so every route of the
  // user interface loads the entry page. Returns null only when there is no entry page.
  const EmbeddedAsset* resolve(std::string_view request_path) const;

  std::span<const EmbeddedAsset> entries() const { return assets_; }

 private:
  std::span<const EmbeddedAsset> assets_;  // sorted by key
};

// Decodes %XX escapes; malformed escapes are kept as they are.
std::string percent_decode(std::string_view text);

// The decompressed bytes of an entry, refused when its data is damaged.
[[nodiscard]] Outcome<std::string> decompress(const EmbeddedAsset& asset);

// Content type by file extension; unknown extensions are served as bytes.
std::string_view content_type_for(std::string_view key);

}  // namespace vellumdesk
