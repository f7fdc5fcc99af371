/*
 * Checks the manifest rules with tables of JSON bodies, each row pairing a body with the error or
 * the values expected. The first table covers refusals and the second accepted bodies with a
 * top-level download. The third runs parsing and choosing together, because an entry dropped while
 * parsing shows up only in which key is then chosen. A last test ties the keys of the running
 * build to its platform.
 */
#include "update_manifest.hpp"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

// Reads error() without looking whether parsing failed, so it is only for bodies that must be
// refused.
std::string error_of(std::string_view body) { return parse_update_manifest(body).error(); }

TEST(UpdateManifest, RefusesManifestsThatBreakARule) {
  const std::string invalid(kInvalidManifest);
  // Rows run in the order of the parser's checks: the JSON itself, the version, the optional
  // texts, the downloads. The row with "01/12/2026 10:00:00 UTC" is 23 characters long, so it
  // passes the length test and fails on the year, where "01/1" is not four digits.
  const struct {
    const char* body;
    std::string error;
  } cases[] = {
      {"", invalid},
      {"not json", invalid},
      {R"(["0.14.0"])", invalid},
      {R"({"url":"https://x/a.tar.gz","signature":"c2ln"})", invalid},
      {R"({"version":14,"url":"u","signature":"s"})", invalid},
      {R"({"version":"fourteen","url":"u","signature":"s"})", invalid},
      {R"({"version":"0.14.0","notes":3,"url":"u","signature":"s"})", invalid},
      {R"({"version":"0.14.0","platforms":[]})", invalid},
      {R"({"version":"0.14.0","signature":"s"})",
       "the `url` field was not set on the updater response"},
      {R"({"version":"0.14.0","url":"u"})",
       "the `signature` field was not set on the updater response"},
      {R"({"version":"0.14.0","url":"u","signature":"s","pub_date":"2026-12-01"})",
       "invalid value for `pub_date`: premature end of input"},
      {R"({"version":"0.14.0","url":"u","signature":"s","pub_date":"2026-02-30T10:00:00Z"})",
       "invalid value for `pub_date`: a date or time field is out of range"},
      {R"({"version":"0.14.0","url":"u","signature":"s","pub_date":"2026-12-01T10:00:00"})",
       "invalid value for `pub_date`: the time zone offset is missing"},
      {R"({"version":"0.14.0","url":"u","signature":"s","pub_date":"01/12/2026 10:00:00 UTC"})",
       "invalid value for `pub_date`: the date is not in the form YYYY-MM-DD"},
      {R"({"version":"0.14.0","url":"u","signature":"s","pub_date":"2026-12-01T10:00:00+1:00"})",
       "invalid value for `pub_date`: the time zone offset is not in the form ±hh:mm"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.body), c.error) << c.body;
}

TEST(UpdateManifest, ReadsVersionNotesDateAndDownloads) {
  // The rows cover a version with a leading "v", `name` in place of `version`, a fraction with an
  // offset, and nulls that count as absent. "2024-02-29t23:59:60z" joins a leap day, a leap second
  // and lower-case letters, and must come back as written, not normalised.
  const struct {
    const char* body;
    const char* version;
    std::optional<std::string> pub_date;
  } cases[] = {
      {R"({"version":"v0.14.0","url":"u","signature":"s"})", "0.14.0", std::nullopt},
      {R"({"name":"0.14.0","url":"u","signature":"s"})", "0.14.0", std::nullopt},
      {R"({"version":"0.14.0","pub_date":"2026-12-01T10:00:00.25+01:00","url":"u","signature":"s"})",
       "0.14.0", "2026-12-01T10:00:00.25+01:00"},
      {R"({"version":"0.14.0","pub_date":"2024-02-29t23:59:60z","url":"u","signature":"s"})",
       "0.14.0", "2024-02-29t23:59:60z"},
      {R"({"version":"0.14.0","pub_date":null,"notes":null,"url":"u","signature":"s"})", "0.14.0",
       std::nullopt},
  };
  for (const auto& c : cases) {
    auto outcome = parse_update_manifest(c.body);
    // The assertion leaves the test here on a refusal, before the outcome is dereferenced.
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    const auto& manifest = *outcome;
    EXPECT_EQ(manifest.version.to_string(), c.version);
    EXPECT_EQ(manifest.pub_date, c.pub_date);
    ASSERT_TRUE(manifest.any_platform);
    EXPECT_EQ(manifest.any_platform->url, "u");
    EXPECT_EQ(manifest.any_platform->signature, "s");
  }
}

TEST(UpdateManifest, ChoosesTheFirstPlatformKeyWithBothFields) {
  const auto linux_keys = platform_keys("linux", "x86_64");
  EXPECT_EQ(linux_keys[0], "linux-x86_64-app");
  EXPECT_EQ(linux_keys[1], "linux-x86_64");
  const auto mac_keys = platform_keys("darwin", "aarch64");
  // In the third row the "-app" entry has no signature, so it never enters the map and the plain
  // key wins. In the last row the entry is a string instead of an object and is dropped too, which
  // leaves nothing to choose.
  const struct {
    const char* platforms;
    std::array<std::string, 2> keys;
    std::string chosen_url;  // or the error
  } cases[] = {
      {R"({"linux-x86_64":{"url":"plain","signature":"s"}})", linux_keys, "plain"},
      {R"({"linux-x86_64-app":{"url":"app","signature":"s"},"linux-x86_64":{"url":"plain","signature":"s"}})",
       linux_keys, "app"},
      {R"({"linux-x86_64-app":{"url":"app"},"linux-x86_64":{"url":"plain","signature":"s"}})",
       linux_keys, "plain"},
      {R"({"darwin-aarch64":{"url":"mac","signature":"s"}})", mac_keys, "mac"},
      {R"({"darwin-aarch64":{"url":"mac","signature":"s"}})", linux_keys,
       "the platforms `linux-x86_64-app` or `linux-x86_64` were not found in the `platforms` "
       "object of the updater response"},
      {R"({"linux-x86_64":"https://x"})", linux_keys,
       "the platforms `linux-x86_64-app` or `linux-x86_64` were not found in the `platforms` "
       "object of the updater response"},
  };
  for (const auto& c : cases) {
    const std::string body = std::string(R"({"version":"1.0.0","platforms":)") + c.platforms + "}";
    // Each body here parses, even where no entry is usable; the failure then belongs to
    // choose_download.
    auto manifest = parse_update_manifest(body).value();
    auto chosen = choose_download(manifest, c.keys);
    // An unexpected success is still caught, since its URL would be compared with the error text.
    if (chosen.has_value()) {
      EXPECT_EQ(chosen->url, c.chosen_url) << c.platforms;
    } else {
      EXPECT_EQ(chosen.error(), c.chosen_url) << c.platforms;
    }
  }
}

// On other platforms the body is empty and the test passes without checking anything.
TEST(UpdateManifest, ThisBuildLooksForItsOwnPlatform) {
#if defined(__linux__) && defined(__x86_64__)
  EXPECT_EQ(this_platform_keys()[0], "linux-x86_64-app");
  EXPECT_EQ(this_platform_keys()[1], "linux-x86_64");
#endif
}

}  // namespace
}  // namespace vellumdesk
