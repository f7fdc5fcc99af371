/*
 * Runs the update check and the installation against real archives and signatures, with only the
 * network replaced by a fake. Keys, archives and signatures are made once for the suite by calling
 * the minisign and tar programs, which must therefore be installed. Each test then gets its own
 * version 1 application folder, settings and transport. A helper registers an archive with the
 * transport and builds the matching offer, and the tests judge the result by the error text and by
 * whether the program file still reads "v1 program".
 */
#include "update_installer.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "../tests/support/outcome_assertions.hpp"
#include "../tests/support/scratch_dir.hpp"
#include "privileged_install.hpp"
#include "release_signature.hpp"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;
using testing::holds;
using testing::read_file;
using testing::run_or_throw;
using testing::ScratchDir;
using testing::write_file;

// The updater takes the key and signature as base64 of the whole minisign files, so the fixture
// encodes their text with this.
std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The length macro counts the terminating zero that sodium writes: 3 input bytes need 5
  // characters, of which 4 are text. Without this the zero would stay in the string.
  out.pop_back();
  return out;
}

// Serves fixed answers and files by address, as the update server would.
class FakeTransport : public UpdateTransport {
 public:
  std::map<std::string, Outcome<HttpAnswer>> answers;
  std::map<std::string, fs::path> files;
  // Records both manifest and archive requests, so a test can show that the network was never
  // asked.
  std::vector<std::string> requested;
  std::vector<std::uint64_t> limits;  // what each download was allowed

  Outcome<HttpAnswer> fetch(const std::string& url) override {
    requested.push_back(url);
    auto found = answers.find(url);
    // An unregistered address is an answer with status 404, not a transport failure; the two take
    // different paths in the updater.
    return found == answers.end() ? HttpAnswer{404, "not found"} : found->second;
  }
  // Writes the whole file whatever the limit, as a server lying about the length would.
  Outcome<HttpAnswer> download(const std::string& url, const fs::path& file,
                               std::uint64_t max_bytes) override {
    requested.push_back(url);
    limits.push_back(max_bytes);
    auto found = files.find(url);
    if (found == files.end()) return HttpAnswer{404, {}};
    // Copying without an overwrite option fails if the target exists, so each download needs a
    // fresh destination.
    fs::copy_file(found->second, file);
    return HttpAnswer{200, {}};
  }
};

// Trusted comments of signatures that do not name the offered version 0.14.0.
const std::map<std::string, std::string> kOtherComments = {
    {"older.tar.gz", "vellumdesk-desktop 0.13.0 linux-x86_64"},
    {"prerelease.tar.gz", "vellumdesk 0.14.0-rc.1"},
    {"unnamed.tar.gz", "timestamp:1765000000\tfile:good.tar.gz\thashed"},
    {"two.tar.gz", "vellumdesk 0.14.0 replaces 0.15.0"},
};

// Release archives of a small application folder, signed by Debian's minisign.
class UpdateInstaller : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // sodium_init returns 1 when already initialised, so only a negative result is a failure.
    ASSERT_GE(sodium_init(), 0);
    dir_ = new ScratchDir;
    const ScratchDir& d = *dir_;
    for (const char* key : {"release", "other"}) {
      // The -W option makes keys without a password, so signing later does not stop at a prompt.
      run_or_throw("minisign -G -W -q -p '" + (d / key).string() + ".pub' -s '" +
                   (d / key).string() + ".key' >/dev/null");
    }
    write_file(d / "v2/Vellumdesk/vellumdesk-desktop", "v2 program");
    write_file(d / ("v2/Vellumdesk/" + std::string(kMarkerFile)), "");
    // Goes only into hostile.tar.gz, giving that archive a second top-level folder.
    write_file(d / "v2/Other/x", "second top-level entry");
    const auto tar = [&](const std::string& name, const std::string& entries) {
      run_or_throw("tar -czf '" + (d / name).string() + "' -C '" + (d / "v2").string() + "' " +
                   entries);
    };
    tar("good.tar.gz", "Vellumdesk");
    tar("hostile.tar.gz", "Vellumdesk Other");
    // The bytes are the same as in good.tar.gz, so the signing key is the only difference the test
    // can trip over.
    run_or_throw("cp '" + (d / "good.tar.gz").string() + "' '" + (d / "other.tar.gz").string() +
                 "'");
    // Writes the signature beside the archive with a .minisig ending. The -t text is the trusted
    // comment, from which the updater reads the version.
    const auto sign = [&](const std::string& key, const std::string& name) {
      run_or_throw("minisign -S -q -s '" + (d / key).string() + ".key' -m '" + (d / name).string() +
                   "' -t 'vellumdesk 0.14.0'");
    };
    sign("release", "good.tar.gz");
    // The same archive signed again as other versions: replays of an older release.
    for (const auto& [name, comment] : kOtherComments) {
      // These copies carry valid signatures from the release key; only the trusted comment
      // differs, so a refusal has to come from the version comparison.
      run_or_throw("cp '" + (d / "good.tar.gz").string() + "' '" + (d / name).string() +
                   "' && minisign -S -q -s '" + (d / "release").string() + ".key' -m '" +
                   (d / name).string() + "' -t '" + comment + "'");
    }
    // Signed with the right key and version on purpose, so that it passes verification and is
    // refused by the unpacking.
    sign("release", "hostile.tar.gz");
    sign("other", "other.tar.gz");
    // Altered by one appended byte and left without a signature of its own; the test pairs it with
    // that of good.tar.gz.
    run_or_throw("cp '" + (d / "good.tar.gz").string() + "' '" + (d / "tampered.tar.gz").string() +
                 "' && printf x >> '" + (d / "tampered.tar.gz").string() + "'");
  }
  static void TearDownTestSuite() { delete dir_; }

  // Builds an installation that may be replaced: version 0.13.1 is older than the offered 0.14.0,
  // and the marker file makes the folder count as an installed application.
  void SetUp() override {
    settings_.endpoint = "https://updates.example/downloads/latest.json";
    settings_.public_key = base64(read_file(*dir_ / "release.pub"));
    settings_.current = *SemanticVersion::parse("0.13.1");
    settings_.platform_keys = platform_keys("linux", "x86_64");
    settings_.installed = install_ / "Vellumdesk";
    write_file(settings_.installed / "vellumdesk-desktop", "v1 program");
    write_file(settings_.installed / kMarkerFile, "");
  }

  static std::string signature_of(const std::string& name) {
    return base64(read_file(*dir_ / (name + ".minisig")));
  }

  // Takes the archive and the signature's source separately so that a test can pair one archive
  // with another's signature. It also registers the file with the transport, so it must be called
  // before the download. The size is left empty, which leaves the configured maximum as the limit.
  UpdateOffer offer_for(const std::string& archive, const std::string& signed_as) {
    const std::string url = "https://updates.example/downloads/" + archive;
    transport_.files[url] = *dir_ / archive;
    return UpdateOffer{"0.14.0", "0.13.1", {},
                       {},       {},       {url, signature_of(signed_as), std::nullopt}};
  }

  // Shared by the whole suite because making keys and archives is slow work; tests only read from
  // it. The install folder below is new for each test.
  static ScratchDir* dir_;
  ScratchDir install_;
  UpdaterSettings settings_;
  FakeTransport transport_;
};

ScratchDir* UpdateInstaller::dir_ = nullptr;

TEST_F(UpdateInstaller, ChecksTheEndpointAndOffersOnlyNewerVersions) {
  const std::string platforms =
      R"("platforms":{"linux-x86_64":{"url":"https://u/a.tar.gz","signature":"c2ln"}})";
  // An empty endpoint keeps the fixture's. Versions are compared by number: 0.9.0 is older than
  // 0.13.1 because 9 is less than 13, although it would sort later as text. The "older without any
  // platform" case holds the order of steps, since choosing a platform first would turn it into an
  // error.
  const struct {
    const char* name;
    std::string endpoint;
    Outcome<HttpAnswer> answer;
    std::string expected;  // "offer <version>", "none" or the error
  } cases[] = {
      {"newer", "", HttpAnswer{200, R"({"version":"v0.14.0",)" + platforms + "}"}, "offer 0.14.0"},
      {"equal", "", HttpAnswer{200, R"({"version":"0.13.1",)" + platforms + "}"}, "none"},
      {"older", "", HttpAnswer{200, R"({"version":"0.9.0",)" + platforms + "}"}, "none"},
      {"older without any platform", "", HttpAnswer{200, R"({"version":"0.9.0","platforms":{}})"},
       "none"},
      {"newer for another platform only", "",
       HttpAnswer{
           200,
           R"({"version":"0.14.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}})"},
       "the platforms `linux-x86_64-app` or `linux-x86_64` were not found in the `platforms` "
       "object of the updater response"},
      {"plain http endpoint",
       "http://updates.example/downloads/latest.json",
       {},
       kInsecureEndpoint},
      {"server error", "", HttpAnswer{500, "{}"}, std::string(kInvalidManifest)},
      {"no connection", "", refuse("Could not resolve host"), std::string(kInvalidManifest)},
      {"html instead of JSON", "", HttpAnswer{200, "<html>"}, std::string(kInvalidManifest)},
      {"no signature", "", HttpAnswer{200, R"({"version":"0.14.0","url":"https://u/a"})"},
       "the `signature` field was not set on the updater response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdaterSettings settings = settings_;
    if (!c.endpoint.empty()) settings.endpoint = c.endpoint;
    FakeTransport transport;
    // The answer is registered under the plain http address as well, so that case fails on the
    // scheme and not for want of an answer.
    transport.answers[settings.endpoint] = c.answer;
    auto outcome = check_for_update(settings, transport);
    std::string got;
    // Two layers are told apart: the Outcome says whether the check worked, and the optional
    // inside it whether there is an offer.
    if (!outcome) {
      got = outcome.error();
    } else if (auto& offer = *outcome) {
      got = "offer " + offer->version;
      EXPECT_EQ(offer->current_version, "0.13.1");
      EXPECT_EQ(offer->download.url, "https://u/a.tar.gz");
    } else {
      got = "none";
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(UpdateInstaller, InstallsASignedReleaseAndReportsItsStages) {
  InstallTimings timings;
  ASSERT_TRUE(holds(download_and_install(settings_, offer_for("good.tar.gz", "good.tar.gz"),
                                         transport_, &timings)));
  EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v2 program");
  // Nothing but the application folder is left beside it.
  std::vector<std::string> beside;
  // A staging or backup folder left behind by the swap would show up in this listing.
  for (const auto& entry : fs::directory_iterator(install_.path())) {
    beside.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(beside, std::vector<std::string>{"Vellumdesk"});
}

// An older signed archive served under a newer manifest (or one signed for no version) is
// refused like a bad signature, before anything is unpacked.
TEST_F(UpdateInstaller, RefusesASignedArchiveOfAnotherVersion) {
  // Each archive is paired with its own valid signature. In two.tar.gz the comment names the
  // offered 0.14.0 as well as 0.15.0, and the one mismatch is enough to refuse it.
  const struct {
    const char* archive;
    const char* error;
  } cases[] = {
      {"older.tar.gz",
       "the update's signature is not valid: it was made for version 0.13.0, not for the offered "
       "0.14.0"},
      {"prerelease.tar.gz",
       "the update's signature is not valid: it was made for version 0.14.0-rc.1, not for the "
       "offered 0.14.0"},
      {"unnamed.tar.gz",
       "the update's signature is not valid: its trusted comment names no version"},
      {"two.tar.gz",
       "the update's signature is not valid: it was made for version 0.15.0, not for the offered "
       "0.14.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(download_and_install(settings_, offer_for(c.archive, c.archive), transport_).error(),
              c.error);
    EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v1 program");
  }
  // A leading "v" is accepted, and neither the program name nor "x86_64" is counted as a version.
  EXPECT_EQ(versions_named_in("vellumdesk-desktop v0.14.0 linux-x86_64").size(), 1u);
}

TEST_F(UpdateInstaller, CapsTheDownloadAtTheManifestsSizeOrTheCeiling) {
  const auto good_size = fs::file_size(*dir_ / "good.tar.gz");
  UpdateOffer offer = offer_for("good.tar.gz", "good.tar.gz");
  // One byte too few: the fake writes the full file regardless, so the refusal comes from
  // measuring the file on disk.
  offer.download.size = good_size - 1;
  EXPECT_EQ(download_and_install(settings_, offer, transport_).error(),
            "the update download is larger than " + std::to_string(good_size - 1) + " bytes");
  EXPECT_EQ(transport_.limits.back(), good_size - 1);

  offer.download.size = kDownloadCeiling + 1;
  EXPECT_EQ(
      download_and_install(settings_, offer, transport_).error(),
      "the update is larger than the limit of " + std::to_string(kDownloadCeiling) + " bytes");
  // Still the single entry from the first attempt, so the oversized offer never reached the
  // transport.
  EXPECT_EQ(transport_.limits.size(), 1u);  // refused before asking

  offer.download.size.reset();
  // With no size in the offer, the configured maximum alone sets the limit of 100.
  settings_.max_download_bytes = 100;
  EXPECT_EQ(download_and_install(settings_, offer, transport_).error(),
            "the update download is larger than 100 bytes");
  EXPECT_EQ(transport_.limits.back(), 100u);
  EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v1 program");

  settings_.max_download_bytes = kDownloadCeiling;
  // An exact match is allowed, because only a file larger than the limit is refused.
  offer.download.size = good_size;
  EXPECT_TRUE(holds(download_and_install(settings_, offer, transport_)));
  EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v2 program");
}

TEST_F(UpdateInstaller, LeavesAPackageManagersInstallationToIt) {
  // The folder's own line is what matches; the entries around it show that other paths are passed
  // over.
  write_file(install_ / "dpkg.list", "/.\n/usr\n" + settings_.installed.string() + "\n" +
                                         (settings_.installed / "vellumdesk-desktop").string() +
                                         "\n");
  settings_.package_files = install_ / "dpkg.list";
  EXPECT_EQ(
      download_and_install(settings_, offer_for("good.tar.gz", "good.tar.gz"), transport_).error(),
      "Vellumdesk 0.14.0 is available. This copy was installed from the Debian package, so "
      "the package manager updates it: install the new version with it (for example with "
      "apt).");
  // The package check comes before any request, so nothing is downloaded that could not be
  // installed.
  EXPECT_TRUE(transport_.requested.empty());
  EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v1 program");
}

// A folder this user may not change: the verified update waits for the administrator step
// instead of asking for a password on its own.
TEST_F(UpdateInstaller, HandsASystemInstallToTheAdministratorStep) {
  const auto real = settings_.moves.make_temp_dir;
  // Refuses only the staging folder beside the installation. Other patterns, such as the one for
  // the download folder, go to the saved function, so download and verification succeed and the
  // permission error arises just where the hand-over is decided.
  settings_.moves.make_temp_dir = [real](std::string& pattern) {
    if (pattern.find(".Vellumdesk.new-") != std::string::npos) {
      return std::make_error_code(std::errc::permission_denied);
    }
    return real(pattern);
  };
  ScratchDir bin;
  // Stands in for the elevator: it appends its arguments to a file, one line per call, and exits
  // with a failure as if the person had cancelled.
  write_file(bin / "elevator",
             "#!/bin/sh\necho \"$@\" >> '" + (bin / "asked").string() + "'\nexit 126\n");
  fs::permissions(bin / "elevator", fs::perms::owner_all);
  settings_.elevator = (bin / "elevator").string();
  // The helper file below is created by the test's own user, so that user has to count as the
  // administrator for the ownership check to pass.
  settings_.administrator = geteuid();
  write_file(settings_.installed / kUpdateHelper, "helper");
  fs::permissions(settings_.installed / kUpdateHelper, fs::perms(0755));

  std::shared_ptr<AdministratorInstall> waiting;
  EXPECT_TRUE(holds(download_and_install(settings_, offer_for("good.tar.gz", "good.tar.gz"),
                                         transport_, nullptr, &waiting)));
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->version(), "0.14.0");
  // The elevator writes this file whenever it runs, so its absence shows that nobody was asked for
  // a password yet.
  EXPECT_FALSE(fs::exists(bin / "asked"));
  EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v1 program");

  // The person's word: the helper is asked for, and cancelling leaves the old version.
  EXPECT_EQ(waiting->run(settings_).error(), kReplaceFailed);
  const std::string asked = read_file(bin / "asked");
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // helper's path is the first argument. The next check finds the version at the end of the line.
  EXPECT_EQ(asked.rfind((settings_.installed / kUpdateHelper).string() + " ", 0), 0u) << asked;
  EXPECT_NE(asked.find(" 0.14.0\n"), std::string::npos) << asked;
  EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v1 program");

  // A helper others could have changed is never run with administrator rights.
  fs::permissions(settings_.installed / kUpdateHelper, fs::perms::group_write,
                  fs::perm_options::add);
  // The same object runs a second time, so the cancelled attempt did not use it up. The helper now
  // fails the protection check before the elevator is started.
  auto refused = waiting->run(settings_);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("may be changed by someone other than its owner"),
            std::string::npos);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), '\n'), 1);
  // Unchanged since the first run, which shows that the elevator was not called again.
  EXPECT_EQ(read_file(bin / "asked"), asked);
}

// The cases share one installation, so each refusal must leave version 1 intact for the next. They
// stop at different stages: download, signature check and unpacking.
TEST_F(UpdateInstaller, RefusesEveryBadReleaseAndKeepsTheInstalledVersion) {
  const struct {
    const char* name;
    std::string archive;
    std::string signed_as;
    std::string error;  // the start of the error text
  } cases[] = {
      {"another key", "other.tar.gz", "other.tar.gz",
       "the update's signature is not valid: the signature was made with another key"},
      {"tampered archive", "tampered.tar.gz", "good.tar.gz",
       "the update's signature is not valid: the signature does not match the file"},
      {"signed but with two top-level entries", "hostile.tar.gz", "hostile.tar.gz",
       "the update archive holds more than one top-level entry"},
      {"missing on the server", "", "good.tar.gz", "Download request failed with status: 404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateOffer offer = c.archive.empty() ? offer_for("good.tar.gz", c.signed_as)
                                          : offer_for(c.archive, c.signed_as);
    // An empty archive name stands for a file the server lacks. The changed address is not
    // registered with the fake, which answers 404.
    if (c.archive.empty()) offer.download.url += ".gone";
    auto refused = download_and_install(settings_, offer, transport_);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().rfind(c.error, 0), 0u) << refused.error();
    EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v1 program");
  }

  UpdateOffer garbled = offer_for("good.tar.gz", "good.tar.gz");
  // Percent signs are not in the base64 alphabet, so parsing the signature fails before a download
  // starts.
  garbled.download.signature = "%%%";
  EXPECT_EQ(download_and_install(settings_, garbled, transport_).error(),
            "the update's signature is not valid: the signature is not valid base64");

  UpdateOffer plain = offer_for("good.tar.gz", "good.tar.gz");
  plain.download.url = "http://updates.example/downloads/good.tar.gz";
  EXPECT_EQ(download_and_install(settings_, plain, transport_).error(),
            "The update download must use a secure protocol like `https`.");

  // A build tree, not an installed application folder, is never replaced.
  fs::remove(settings_.installed / kMarkerFile);
  auto not_installed =
      download_and_install(settings_, offer_for("good.tar.gz", "good.tar.gz"), transport_);
  ASSERT_FALSE(not_installed);
  // Looks for a fragment because the full message contains the scratch folder's path, which is not
  // fixed.
  EXPECT_NE(not_installed.error().find("not an installed application folder"), std::string::npos);
  EXPECT_EQ(read_file(settings_.installed / "vellumdesk-desktop"), "v1 program");
}

}  // namespace
}  // namespace vellumdesk
