/*
 * Calls serve_release_feed with hand-made requests against a feed directory that is created on
 * disk for each test and removed afterwards. The outcome takes one of three forms: no response at
 * all when the request is not for the feed, an error status without a file, or 200 with a file to
 * stream.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/routes/release_feed_api.h"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;

class ReleaseFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vellumdesk-feed-XXXXXX").string();
    // mkdtemp writes the final name over the Xs in place, so it needs a writable buffer, and root_
    // can only be set afterwards.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    root_ = pattern;
    fs::create_directory(root_ / "feed");
    std::ofstream(root_ / "feed/latest.json") << R"({"version":"0.14.0"})";
    std::ofstream(root_ / "feed/vellumdesk-0.14.0.tar.gz", std::ios::binary) << "archive";
    // This file really exists beside the feed, and both "../secret.txt" and the link below lead to
    // it. A 404 for them is therefore a refusal and not just a missing file.
    std::ofstream(root_ / "secret.txt") << "outside the feed";
    std::ofstream(root_ / "feed/.hidden") << "hidden";
    fs::create_symlink(root_ / "secret.txt", root_ / "feed/link.json");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::optional<http::Response> get(const std::string& path, const std::string& method = "GET") {
    http::Request request;
    request.method = method;
    request.path = path;
    return serve_release_feed(root_ / "feed", request);
  }

  fs::path root_;
};

TEST_F(ReleaseFeedTest, ServesTheManifestAndArchivesAndNothingElse) {
  const struct {
    const char* path;
    const char* method;
    int status;
    const char* content_type;
    // Null means that the response must not carry a file. HEAD is expected to carry the same file
    // as GET.
    const char* file;  // the file streamed as the body
  } cases[] = {
      {"/downloads/latest.json", "GET", 200, "application/json", "latest.json"},
      {"/downloads/vellumdesk-0.14.0.tar.gz", "GET", 200, "application/gzip",
       "vellumdesk-0.14.0.tar.gz"},
      {"/downloads/latest.json", "HEAD", 200, "application/json", "latest.json"},
      {"/downloads/latest.json", "POST", 405, nullptr, nullptr},
      {"/downloads/missing.tar.gz", "GET", 404, nullptr, nullptr},
      {"/downloads/../secret.txt", "GET", 404, nullptr, nullptr},
      {"/downloads/..", "GET", 404, nullptr, nullptr},
      {"/downloads/", "GET", 404, nullptr, nullptr},
      {"/downloads/.hidden", "GET", 404, nullptr, nullptr},
      {"/downloads/link.json", "GET", 404, nullptr, nullptr},
      {"/downloads/sub/latest.json", "GET", 404, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    auto response = get(c.path, c.method);
    // Inside /downloads/ even a refusal is an answer, so the optional must hold a response.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status);
    if (c.content_type) {
      EXPECT_EQ(response->content_type, c.content_type);
    }
    if (c.file) {
      ASSERT_TRUE(response->file);
      // Compared with the size on disk: the archive holds the word "archive", so its length is 7.
      EXPECT_EQ(response->file->length, fs::file_size(root_ / "feed" / c.file));
    } else {
      EXPECT_FALSE(response->file);
    }
  }
  EXPECT_EQ(get("/downloads/latest.json")->header("Cache-Control"), "no-cache");
}

TEST_F(ReleaseFeedTest, LeavesOtherPathsAndServersWithoutAFeedAlone) {
  EXPECT_FALSE(get("/api/portal/me"));
  // Shares the leading letters but not the slash after them, so it must not count as a feed path.
  EXPECT_FALSE(get("/downloadsx/latest.json"));
  http::Request request;
  request.method = "GET";
  request.path = "/downloads/latest.json";
  // An empty directory path stands for a server without a feed: even a path that is served
  // elsewhere gets no response.
  EXPECT_FALSE(serve_release_feed({}, request));
}

}  // namespace
}  // namespace vellumdesk
