/*
 * Turns a request path into an embedded file's bytes and content type. A path is percent-decoded
 * and tried under several keys against a sorted table. The entry found can then be inflated by
 * decompress, and its key gives the type. AssetMap keeps just a span, so the table must outlive
 * the map and any entry pointer it returns.
 */
#include "asset_map.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace vellumdesk {

AssetMap::AssetMap(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

const EmbeddedAsset* AssetMap::find(std::string_view key) const {
  // The binary search relies on keys in ascending byte order; an unsorted table would miss entries
  // without any error. lower_bound stops at the first key not less than the wanted one, which may
  // be a different key, hence the equality test after it.
  auto it = std::lower_bound(assets_.begin(), assets_.end(), key,
                             [](const EmbeddedAsset& a, std::string_view k) { return a.key < k; });
  if (it == assets_.end() || it->key != key) return nullptr;
  return &*it;
}

const EmbeddedAsset* AssetMap::resolve(std::string_view request_path) const {
  // One trailing slash goes before decoding, so "/docs/" and "/docs" resolve alike while an
  // escaped "%2F" at the end is kept.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) return find("index.html");
  if (path.starts_with('/')) path.erase(0, 1);

  // For "docs" the tries are "docs", "docs.html" and "docs/index.html", in that order, so an exact
  // key wins.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const EmbeddedAsset* asset = find(candidate)) return asset;
  }
  return find("index.html");
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%2" at the end fails this test and is copied through
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // For "%2F" this is 2 * 16 + 15 = 47, the slash.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

Outcome<std::string> decompress(const EmbeddedAsset& asset) {
  std::string out(asset.raw_size, '\0');
  // Passed in as the room available and set by the decoder to the bytes written. A stream that is
  // too long fails for lack of room; one that is too short decodes, and the size comparison
  // catches it.
  std::size_t decoded_size = out.size();
  auto* target = reinterpret_cast<std::uint8_t*>(out.data());
  if (BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &decoded_size, target) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded_size != asset.raw_size) {
    return refuse("the embedded data of " + std::string(asset.key) + " is damaged");
  }
  return out;
}

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".gif", "image/gif"},
      {".txt", "text/plain; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
  }};
  // The dot is searched for after the last slash only, so "assets/archive.v2/README" has no
  // extension.
  auto slash = key.rfind('/');
  std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [suffix, type] : kTypes) {
    if (suffix == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace vellumdesk
