/*
 * Checks path resolution, percent decoding and content types on small hand-made tables, then
 * checks the real embedded table against the fixture directory on disk. The first group uses
 * entries without usable data, since lookup reads only keys. The last tests do decompress, and
 * they need the embedded table to have been built from the same files as VELLUMDESK_FIXTURE_SITE.
 */
#include "asset_map.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vellumdesk {
namespace {

// A map shaped like the built user interface; the bytes do not matter for resolution.
const std::uint8_t kNoBytes[] = {0};
// Entries must stay in byte order because find searches by halves. Capitals sort before small
// letters, so "assets/App" comes before "assets/notes".
const EmbeddedAsset kSite[] = {
    {"about.html", kNoBytes, 0, 0},
    {"assets/App-Dk3x9a.js", kNoBytes, 0, 0},
    {"assets/notes 2024.txt", kNoBytes, 0, 0},
    {"assets/pdf.worker-Qa81.mjs", kNoBytes, 0, 0},
    {"docs/index.html", kNoBytes, 0, 0},
    {"favicon.svg", kNoBytes, 0, 0},
    {"index.html", kNoBytes, 0, 0},
};

TEST(AssetResolution, MapsRequestPathsToEntries) {
  const AssetMap map(kSite);
  // A missing script such as "/assets/missing-0000.js" also yields the entry page, not null. Dot
  // segments are not collapsed: "../index.html" matches no key and reaches index.html through the
  // fallback. "//" loses one slash at the end and one at the front, leaving an empty path.
  const struct {
    const char* request;
    const char* expected;
  } cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/index.html", "index.html"},
      {"/clients/42/projects/7", "index.html"},
      {"/received", "index.html"},
      {"/files/file/abc", "index.html"},
      {"/assets/App-Dk3x9a.js", "assets/App-Dk3x9a.js"},
      {"/assets/missing-0000.js", "index.html"},
      {"/assets/pdf.worker-Qa81.mjs", "assets/pdf.worker-Qa81.mjs"},
      {"/favicon.svg/", "favicon.svg"},
      {"/about", "about.html"},
      {"/about/", "about.html"},
      {"/docs", "docs/index.html"},
      {"/docs/", "docs/index.html"},
      {"/assets/notes%202024.txt", "assets/notes 2024.txt"},
      {"/assets/notes%2", "index.html"},
      {"/%61bout", "about.html"},
      {"/../index.html", "index.html"},
      {"//", "index.html"},
  };
  for (const auto& c : cases) {
    const EmbeddedAsset* asset = map.resolve(c.request);
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->key, c.expected) << "request " << c.request;
  }
}

TEST(AssetResolution, WithoutEntryPageUnknownPathsFindNothing) {
  // With no index.html in the table the final fallback finds nothing either, which is the one way
  // resolve returns null.
  const EmbeddedAsset only_icon[] = {{"favicon.svg", kNoBytes, 0, 0}};
  const AssetMap map(only_icon);
  EXPECT_EQ(map.resolve("/nothing"), nullptr);
  EXPECT_NE(map.resolve("/favicon.svg"), nullptr);
}

TEST(PercentDecoding, DecodesEscapesAndKeepsMalformedOnes) {
  EXPECT_EQ(percent_decode("a%20b%2Fc%2fd"), "a b/c/d");
  EXPECT_EQ(percent_decode("%C3%A9"), "\xC3\xA9");
  EXPECT_EQ(percent_decode("100%"), "100%");
  // "%zz" fails on its digits and "%4" on its length, so both branches that keep an escape are
  // covered.
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
}

TEST(ContentTypes, FollowTheExtension) {
  const struct {
    const char* key;
    const char* type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/App-Dk3x9a.js", "text/javascript; charset=utf-8"},
      {"assets/pdf.worker-Qa81.mjs", "text/javascript; charset=utf-8"},
      {"assets/index-9f.css", "text/css; charset=utf-8"},
      {"favicon.svg", "image/svg+xml"},
      {"favicon.ico", "image/x-icon"},
      {"assets/outfit-latin.woff2", "font/woff2"},
      {"assets/LOGO.PNG", "image/png"},
      {"assets/archive.v2/README", "application/octet-stream"},
      {"assets/unknown.xyz", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.key), c.type) << c.key;
}

// Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
// string, which then shows up as a mismatch in the comparison.
std::string read_fixture(const std::string& key) {
  std::ifstream in(std::filesystem::path(VELLUMDESK_FIXTURE_SITE) / key, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssets, EveryFixtureFileSurvivesCompression) {
  std::size_t files_on_disk = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VELLUMDESK_FIXTURE_SITE)) {
    // The bool adds 1 for a regular file and 0 for a directory.
    files_on_disk += entry.is_regular_file();
  }
  const AssetMap map(embedded_assets());
  // The loop below visits only embedded entries, so this count is what exposes a file on disk that
  // the table lacks.
  ASSERT_EQ(map.entries().size(), files_on_disk);
  for (const EmbeddedAsset& asset : map.entries()) {
    auto bytes = decompress(asset);
    ASSERT_TRUE(bytes.has_value()) << asset.key;
    EXPECT_EQ(*bytes, read_fixture(std::string(asset.key))) << asset.key;
  }
}

TEST(EmbeddedAssets, DamagedDataIsReportedNotServed) {
  const AssetMap map(embedded_assets());
  const EmbeddedAsset* page = map.find("index.html");
  ASSERT_NE(page, nullptr);
  // The copy shares the compressed bytes with the table but has its own sizes, so the changes
  // below leave the table untouched.
  EmbeddedAsset truncated = *page;
  truncated.compressed_size /= 2;
  EXPECT_FALSE(decompress(truncated).has_value());
  EXPECT_EQ(decompress(truncated).error(), "the embedded data of index.html is damaged");
  EmbeddedAsset wrong_size = *page;
  // The stream still decodes in full here, but yields one byte fewer than raw_size claims, so the
  // size comparison has to refuse it.
  wrong_size.raw_size += 1;
  EXPECT_FALSE(decompress(wrong_size).has_value());
}

}  // namespace
}  // namespace vellumdesk
