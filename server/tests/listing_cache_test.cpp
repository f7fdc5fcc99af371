/*
 * Exercises gzip negotiation and compression, then a cache that keeps written listings under a key
 * of organisation, folder and viewer. The cache tests hand in a writer callback whose runs can be
 * told apart, so a hit shows as an old text or an unchanged run count and a miss as a new one. The
 * number after the key is the count the listing belongs to, and the flag after that asks for a
 * gzipped copy as well. Each cache test builds its own cache, so nothing carries over between
 * them.
 */
#include "app/listing_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "app/json/gzip.h"
#include "support/http_client.h"

namespace vellumdesk {
namespace {

using testing::gunzip;

TEST(GzipTest, AcceptEncodingIsReadAsHttpDefinesIt) {
  // The rows pin the precedence: an entry naming gzip outranks the wildcard in either order, so
  // "*;q=0, gzip" accepts and "gzip;q=0, *" refuses. A zero quality refuses however it is spelled,
  // while 0.001 still accepts. Names match whole and without regard to case.
  const struct {
    const char* header;  // nullptr: none sent
    bool accepted;
  } cases[] = {
      {nullptr, false},
      {"", false},
      {"gzip", true},
      {"gzip, deflate, br, zstd", true},
      {"br;q=1.0, GZIP;q=0.5", true},
      {" deflate ,  gzip ", true},
      {"*", true},
      {"identity", false},
      {"gzip;q=0", false},
      {"gzip; q=0.000", false},
      {"gzip;Q=0.", false},
      {"gzip;q=0.001", true},
      {"x-gzip", false},
      {"gzipper", false},
      {"deflate, *;q=0", false},
      {"*;q=0, gzip", true},
      {"gzip;q=0, *", false},
  };
  for (const auto& c : cases) {
    http::Request request;
    // A null header leaves Accept-Encoding off altogether, which is a different request from one
    // that carries an empty value.
    if (c.header) request.headers.emplace("Accept-Encoding", c.header);
    EXPECT_EQ(accepts_gzip(request), c.accepted) << (c.header ? c.header : "(none)");
  }
}

TEST(GzipTest, CompressedTextComesBackWhole) {
  std::string listing = "{\"files\":[";
  for (int i = 0; i < 2000; ++i) listing += R"({"name":"Bench file )" + std::to_string(i) + "\"},";
  // The explicit length of 10 (3 + 1 + 6) keeps the bytes after the NUL, which the plain
  // constructor would cut off.
  const std::string texts[] = {"", "{}", std::string("nul\0inside", 10), listing};
  for (const auto& text : texts) EXPECT_EQ(gunzip(gzip(text)), text);
  EXPECT_LT(gzip(listing).size(), listing.size() / 5);
}

using Key = ListingCache::Key;

TEST(ListingCacheTest, ServesAListingOnlyWhileItsCountHolds) {
  ListingCache cache(1 << 20);
  int writes = 0;
  // The number in the text names the run that wrote it, so a text that comes back unchanged proves
  // a hit.
  const auto write = [&] { return "listing " + std::to_string(++writes); };
  const Key staff{"org", "folder", files::Viewer::agency};

  EXPECT_EQ(*cache.find_or_write(staff, 1, false, write).text, "listing 1");
  EXPECT_EQ(*cache.find_or_write(staff, 1, false, write).text, "listing 1");
  EXPECT_EQ(*cache.find_or_write(staff, 2, false, write).text, "listing 2");
  // A request that read the older count before the change finishes late: it gets its own
  // fresh listing, and the newer one stays kept.
  EXPECT_EQ(*cache.find_or_write(staff, 1, false, write).text, "listing 3");
  // Had the late request replaced the kept entry, this call would have to write "listing 4".
  EXPECT_EQ(*cache.find_or_write(staff, 2, false, write).text, "listing 2");
  EXPECT_EQ(writes, 3);
}

TEST(ListingCacheTest, ViewersFoldersAndOrganisationsNeverShareAListing) {
  ListingCache cache(1 << 20);
  // Every later key differs from the first in exactly one field, so a field left out of the
  // comparison would make two of them collide.
  const Key keys[] = {{"org", "folder", files::Viewer::agency},
                      {"org", "folder", files::Viewer::client},
                      {"org", "other", files::Viewer::agency},
                      {"other org", "folder", files::Viewer::agency}};
  for (const auto& key : keys) {
    const std::string mine = key.organization_id + "/" + key.folder_id + "/" +
                             (key.viewer == files::Viewer::client ? "client" : "staff");
    EXPECT_EQ(*cache.find_or_write(key, 7, false, [&] { return mine; }).text, mine);
  }
  // A second pass, made once all four are stored, also catches a later key overwriting an earlier
  // one.
  for (const auto& key : keys) {
    const auto kept = cache.find_or_write(key, 7, false, [] { return std::string("rewritten"); });
    EXPECT_NE(*kept.text, "rewritten") << key.folder_id;
  }
}

TEST(ListingCacheTest, GzipIsMadeOnceAndMatchesTheText) {
  ListingCache cache(1 << 20);
  const Key key{"org", "folder", files::Viewer::agency};
  int writes = 0;
  const auto write = [&] {
    ++writes;
    return std::string(5000, 'x');
  };
  const auto plain = cache.find_or_write(key, 1, false, write);
  // A caller that does not ask for gzip gets a null pointer here, so it must look before it
  // dereferences.
  EXPECT_EQ(plain.gzipped, nullptr);
  const auto compressed = cache.find_or_write(key, 1, true, write);
  ASSERT_NE(compressed.gzipped, nullptr);
  EXPECT_EQ(gunzip(*compressed.gzipped), *plain.text);
  // This compares pointers, not contents: the second request must get the same compressed object
  // rather than an equal one made again.
  EXPECT_EQ(cache.find_or_write(key, 1, true, write).gzipped, compressed.gzipped);
  EXPECT_EQ(writes, 1);
}

TEST(ListingCacheTest, TheLeastRecentlyUsedGoFirstPastTheCapacity) {
  // Room for two listings of 1000 bytes but not for three, since 3000 is over 2500. The 500 bytes
  // to spare leave space for what an entry may be charged beyond its text.
  ListingCache cache(2500);
  const auto key = [](const char* folder) { return Key{"org", folder, files::Viewer::agency}; };
  int writes = 0;
  const auto write = [&] {
    ++writes;
    return std::string(1000, 'x');
  };
  cache.find_or_write(key("a"), 1, false, write);
  cache.find_or_write(key("b"), 1, false, write);
  cache.find_or_write(key("a"), 1, false, write);  // a is now the most recent
  cache.find_or_write(key("c"), 1, false, write);  // b goes
  EXPECT_EQ(writes, 3);
  EXPECT_LE(cache.size_bytes(), 2500u);
  cache.find_or_write(key("a"), 1, false, write);
  EXPECT_EQ(writes, 3);
  cache.find_or_write(key("b"), 1, false, write);
  EXPECT_EQ(writes, 4);
  // A listing larger than the whole is served but not kept.
  const auto huge = [] { return std::string(4000, 'y'); };
  EXPECT_EQ(cache.find_or_write(key("d"), 1, false, huge).text->size(), 4000u);
  EXPECT_LE(cache.size_bytes(), 2500u);
}

}  // namespace
}  // namespace vellumdesk
