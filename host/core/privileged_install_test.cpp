#include "privileged_install.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../tests/support/outcome_assertions.hpp"
#include "../tests/support/signed_release.hpp"
#include "app_identity.hpp"
#include "run_program.hpp"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;
using testing::holds;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// Sorted because directory_iterator gives entries in no fixed order. Comparing the names with
// exactly {"Vellumdesk"} also shows that no working folder was left beside the installed one.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Releases signed by a test key, and the person's folder the archive waits in.
class ProtectedCopy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    keys_ = new ScratchDir;
    public_key_ = testing::make_key(*keys_ / "release");
    // Only the release public key is kept, since requests carry that one and signatures by this
    // second key must fail against it.
    testing::make_key(*keys_ / "other");
    good_ =
        testing::make_release(*keys_ / "v2.tar.gz", "v2 program", *keys_ / "release.key", "0.14.0");
    // Signed for the same 0.14.0 as the good release, so a refusal of this archive comes from its
    // key and not from its version.
    testing::make_release(*keys_ / "evil.tar.gz", "evil program", *keys_ / "other.key", "0.14.0");
    old_ = testing::make_release(*keys_ / "v1.tar.gz", "old program", *keys_ / "release.key",
                                 "0.13.0");
  }
  static void TearDownTestSuite() { delete keys_; }

  void SetUp() override { prepare(); }

  // An installed 0.13.1 and the person's folder holding the signed 0.14.0.
  void prepare() {
    // Clears the parent and not just the installed folder, so that leftovers of the previous case
    // cannot show up in names_in. On the first run neither folder exists, which remove_all
    // accepts.
    fs::remove_all(installed_.parent_path());
    fs::remove_all(person_);
    write_file(installed_ / "vellumdesk-desktop", "v1 program");
    write_file(installed_ / ".vellumdesk-app", "");
    fs::create_directories(person_);
    // A fresh copy each time, because the cases remove or overwrite it. The folder was emptied
    // above, as copy_file fails when its target exists.
    fs::copy_file(*keys_ / "v2.tar.gz", person_ / "update.tar.gz");
    request_.archive = person_ / "update.tar.gz";
    request_.signature = good_;
    request_.version = "0.14.0";
    request_.public_key = public_key_;
    request_.current = *SemanticVersion::parse("0.13.1");
    request_.installed = installed_;
  }

  static ScratchDir* keys_;
  static std::string public_key_;
  static std::string good_;
  static std::string old_;
  // Must stay declared before installed_ and person_, whose initialisers build on it.
  ScratchDir dir_;
  fs::path installed_ = dir_ / "usr/lib/Vellumdesk";
  fs::path person_ = dir_ / "tmp/vellumdesk-update-person";
  ProtectedInstall request_;
};

ScratchDir* ProtectedCopy::keys_ = nullptr;
std::string ProtectedCopy::public_key_;
std::string ProtectedCopy::good_;
std::string ProtectedCopy::old_;

// Another process of the person swaps the archive in their folder once the helper has
// verified it: the helper installs what it verified, from its own copy.
TEST_F(ProtectedCopy, ASwapInThePersonsFolderAfterVerificationHasNoEffect) {
  // The cases differ in how the path changes: it names a new file, it is written through without
  // being removed first, or it becomes a link that leads elsewhere.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> swap;
  } cases[] = {
      {"replaced by another file",
       [](const fs::path& archive) {
         // Removed first, because copy_file does not overwrite an existing file by default.
         fs::remove(archive);
         fs::copy_file(*keys_ / "evil.tar.gz", archive);
       }},
      {"rewritten in place",
       [](const fs::path& archive) { write_file(archive, read_file(*keys_ / "evil.tar.gz")); }},
      {"replaced by a link",
       [](const fs::path& archive) {
         fs::remove(archive);
         fs::create_symlink(*keys_ / "evil.tar.gz", archive);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    bool swapped = false;
    // prepare() does not reset this hook, so each case sets its own. Capturing by reference works
    // because the hook runs during the call below, while `c` and `swapped` still exist.
    request_.after_verification = [&] {
      c.swap(request_.archive);
      swapped = true;
    };
    EXPECT_TRUE(holds(install_protected_copy(request_)));
    // Without this check the test would also pass if the hook had never run.
    EXPECT_TRUE(swapped);
    // Proves that the other archive really waits at the person's path; in the link case the read
    // follows the link.
    EXPECT_EQ(read_file(request_.archive), read_file(*keys_ / "evil.tar.gz"));
    EXPECT_EQ(read_file(installed_ / "vellumdesk-desktop"), "v2 program");
    // The copy is unpacked in a folder of mode 0700, but the installed application must end up
    // open to other users for reading and running.
    EXPECT_EQ(fs::status(installed_).permissions(), fs::perms(0755));
    EXPECT_EQ(names_in(installed_.parent_path()), std::vector<std::string>{"Vellumdesk"});
  }
}

TEST_F(ProtectedCopy, RefusesWhatItCannotTrustAndKeepsTheInstalledVersion) {
  const struct {
    const char* name;
    std::function<void(ProtectedInstall&)> change;
    const char* error;  // the start of the refusal
  } cases[] = {
      {"an archive signed with another key",
       [](ProtectedInstall& r) {
         fs::remove(r.archive);
         fs::copy_file(*keys_ / "evil.tar.gz", r.archive);
         // The signature belongs to the swapped archive, so the key is the one thing wrong with
         // it.
         r.signature = testing::base64(read_file(*keys_ / "evil.tar.gz.minisig"));
       },
       "the update's signature is not valid: the signature was made with another key"},
      {"an older signed release offered as the newer one",
       [](ProtectedInstall& r) {
         fs::remove(r.archive);
         fs::copy_file(*keys_ / "v1.tar.gz", r.archive);
         // Archive and signature match and come from the release key. Only the trusted comment,
         // naming 0.13.0 while 0.14.0 is offered, gives the older release away.
         r.signature = old_;
       },
       "the update's signature is not valid: it was made for version 0.13.0, not for the offered "
       "0.14.0"},
      {"a version not newer than the installed one",
       [](ProtectedInstall& r) { r.current = *SemanticVersion::parse("0.14.0"); },
       "version 0.14.0 is not newer than the installed 0.14.0"},
      {"an archive that is a link",
       [](ProtectedInstall& r) {
         fs::remove(r.archive);
         fs::create_symlink(*keys_ / "v2.tar.gz", r.archive);
       },
       "cannot read the update archive"},
      {"an archive over the size limit", [](ProtectedInstall& r) { r.max_archive_bytes = 100; },
       "the update archive is larger than 100 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The changes below edit a copy of the request, but they also touch the archive on disk, so
    // the folders are rebuilt every round.
    prepare();
    ProtectedInstall request = request_;
    c.change(request);
    auto refused = install_protected_copy(request);
    ASSERT_FALSE(refused);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // on a match, npos otherwise.
    EXPECT_EQ(refused.error().rfind(c.error, 0), 0u) << refused.error();
    EXPECT_EQ(read_file(installed_ / "vellumdesk-desktop"), "v1 program");
    EXPECT_EQ(names_in(installed_.parent_path()), std::vector<std::string>{"Vellumdesk"});
  }
}

TEST(UpdateHelper, RunsOnlyWhenOnlyItsOwnerMayChangeIt) {
  ScratchDir dir;
  const fs::path helper = dir / "app" / kUpdateHelper;
  write_file(helper, "helper");
  fs::permissions(helper, fs::perms(0755));
  fs::permissions(dir / "app", fs::perms(0755));
  EXPECT_TRUE(holds(check_protected_helper(helper, geteuid())));
  EXPECT_FALSE(check_protected_helper(helper, geteuid() + 1));
  EXPECT_FALSE(check_protected_helper(dir / "app/missing", geteuid()));
  // Others may now write to the folder, so they could replace the helper even though its own mode
  // is still 0755.
  fs::permissions(dir / "app", fs::perms(0757));
  EXPECT_FALSE(check_protected_helper(helper, geteuid()));
  // The folder is put right first, so that the helper's group write bit is the only cause left for
  // the refusal.
  fs::permissions(dir / "app", fs::perms(0755));
  fs::permissions(helper, fs::perms(0775));
  EXPECT_FALSE(check_protected_helper(helper, geteuid()));
}

// The real helper program, started through stand-ins for the system's password prompt
// that accept (run it) or cancel. It trusts only the key built into it: the build's
// development key.
class UpdateHelperProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dev_key_ = fs::path(VELLUMDESK_UPDATE_KEY_DIR) / "minisign.key";
    // Without the private key no release could be signed that the built helper accepts, so the
    // tests are skipped.
    if (!fs::exists(dev_key_)) GTEST_SKIP() << "this build carries a release key";
    ASSERT_GE(sodium_init(), 0);
    // `exec "$@"` passes every argument on whole and lets the helper's exit status become that of
    // the script. The cancelling script ends with 126, as pkexec does when the prompt is
    // dismissed.
    write_file(bin_ / "pkexec-accept", "#!/bin/sh\nexec \"$@\"\n");
    write_file(bin_ / "pkexec-cancel", "#!/bin/sh\nexit 126\n");
    for (const char* name : {"pkexec-accept", "pkexec-cancel"}) {
      fs::permissions(bin_ / name, fs::perms::owner_all);
    }
    const auto running = *SemanticVersion::parse(application_version());
    // One major version up is newer whatever this build's version is: 0.13.1 gives 1.0.0.
    next_ = std::to_string(running.major + 1) + ".0.0";
  }

  // An installed application folder holding the helper, at `where`.
  static void install_at(const fs::path& where) {
    write_file(where / "vellumdesk-desktop", "v1 program");
    write_file(where / ".vellumdesk-app", "");
    // The command line names no target folder, so the helper has to lie inside the application it
    // replaces.
    fs::copy_file(VELLUMDESK_UPDATE_HELPER, where / kUpdateHelper);
  }

  ScratchDir bin_;
  ScratchDir dir_;
  fs::path dev_key_;
  std::string next_;
};

TEST_F(UpdateHelperProgram, AcceptReplacesTheFolderAndCancelLeavesTheOldOne) {
  const fs::path archive = dir_ / "person/update.tar.gz";
  fs::create_directories(archive.parent_path());
  const std::string signature = testing::make_release(archive, "v2 program", dev_key_, next_);
  // Paths with spaces, quotes and a leading dash stay paths.
  for (const fs::path& installed :
       {dir_ / "opt/Vellumdesk", dir_ / "-opt 'x' $(touch pwned)/Vellumdesk"}) {
    SCOPED_TRACE(installed.string());
    install_at(installed);
    const fs::path helper = installed / kUpdateHelper;
    // Cancelling comes first, so the untouched installation can then serve the accepted run.
    EXPECT_EQ(run_program(privileged_install_command((bin_ / "pkexec-cancel").string(), helper,
                                                     archive, signature, next_)),
              126);
    EXPECT_EQ(read_file(installed / "vellumdesk-desktop"), "v1 program");

    EXPECT_EQ(run_program(privileged_install_command((bin_ / "pkexec-accept").string(), helper,
                                                     archive, signature, next_)),
              0);
    EXPECT_EQ(read_file(installed / "vellumdesk-desktop"), "v2 program");
    EXPECT_EQ(names_in(installed.parent_path()), std::vector<std::string>{"Vellumdesk"});
    // A shell evaluating the second path would have run its `touch` and left this file in the
    // working directory.
    EXPECT_FALSE(fs::exists("pwned"));
  }
  // Offered as a version other than the one signed: refused.
  const fs::path installed = dir_ / "srv/Vellumdesk";
  install_at(installed);
  // For a next version of 1.0.0 this offers 1.0.0-1, which is still newer than the running one, so
  // the refusal comes from the mismatch with the signed version.
  EXPECT_EQ(run_program(privileged_install_command((bin_ / "pkexec-accept").string(),
                                                   installed / kUpdateHelper, archive, signature,
                                                   next_ + "-1")),
            1);
  EXPECT_EQ(read_file(installed / "vellumdesk-desktop"), "v1 program");
  EXPECT_EQ(run_program({"no-such-program-anywhere"}), -1);
}

}  // namespace
}  // namespace vellumdesk
