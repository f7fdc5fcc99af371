#include "application_replace.hpp"

#include <gtest/gtest.h>

#include <map>

#include "../tests/support/scratch_dir.hpp"
#include "run_program.hpp"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::write_file;

// Everything that makes a folder what it is: paths, contents, link targets and modes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    const auto status = entry.symlink_status();
    std::string what = std::to_string(static_cast<int>(status.permissions())) + " ";
    if (fs::is_symlink(status)) {
      what += "-> " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      what += testing::read_file(entry.path());
    } else {
      what += "folder";
    }
    tree[name] = what;
  }
  return tree;
}

// Dot folders the replacement left beside the installed one.
std::vector<std::string> leftovers(const fs::path& parent) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(parent)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

struct Installation {
  ScratchDir dir;
  fs::path installed = dir / "opt/Vellumdesk";
  fs::path unpacked = dir / "opt/.Vellumdesk.new-test";

  Installation() {
    write_file(installed / "bin/vellumdesk-desktop", "v1 program");
    write_file(installed / "share/icon.png", "v1 icon");
    fs::permissions(installed / "bin/vellumdesk-desktop", fs::perms::owner_all);
    fs::create_symlink("vellumdesk-desktop", installed / "bin/current");
    write_file(unpacked / "bin/vellumdesk-desktop", "v2 program");
  }
};

TEST(ApplicationReplace, SwapsTheFolderAndLeavesNothingBehind) {
  Installation app;
  const auto before = fs::last_write_time(app.installed);
  const ReplaceOutcome outcome = replace_application(app.unpacked, app.installed);
  EXPECT_EQ(outcome.status, ReplaceStatus::replaced) << outcome.detail;
  EXPECT_EQ(testing::read_file(app.installed / "bin/vellumdesk-desktop"), "v2 program");
  EXPECT_FALSE(fs::exists(app.installed / "share/icon.png"));
  EXPECT_TRUE(leftovers(app.dir / "opt").empty());
  EXPECT_GE(fs::last_write_time(app.installed), before);
}

TEST(ApplicationReplace, AFailedStepLeavesTheOldFolderByteForByte) {
  const struct {
    const char* name;
    int failing_rename;  // 1: moving the old folder aside, 2: moving the new one in
    std::errc error;
    ReplaceStatus status;
  } cases[] = {
      {"old folder may not be moved", 1, std::errc::permission_denied,
       ReplaceStatus::needs_privilege},
      {"read-only file system", 1, std::errc::read_only_file_system,
       ReplaceStatus::needs_privilege},
      {"old folder busy", 1, std::errc::device_or_resource_busy, ReplaceStatus::failed},
      {"new folder on another file system", 2, std::errc::cross_device_link, ReplaceStatus::failed},
      {"disk full while moving in", 2, std::errc::no_space_on_device, ReplaceStatus::failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation app;
    const auto before = snapshot(app.installed);
    FileMoves moves = FileMoves::system();
    int renames = 0;
    const auto real_rename = moves.rename;
    moves.rename = [&](const fs::path& from, const fs::path& to) {
      if (++renames == c.failing_rename) return std::make_error_code(c.error);
      return real_rename(from, to);
    };
    const ReplaceOutcome outcome = replace_application(app.unpacked, app.installed, moves);
    EXPECT_EQ(outcome.status, c.status) << outcome.detail;
    EXPECT_EQ(snapshot(app.installed), before);
    // Only the staging folder the test made remains.
    EXPECT_EQ(leftovers(app.dir / "opt"), std::vector<std::string>{".Vellumdesk.new-test"});
  }
}

TEST(ApplicationReplace, StagesBesideTheInstalledFolder) {
  Installation app;
  std::error_code error;
  const fs::path staging = make_staging_dir(app.installed, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(staging.parent_path(), app.installed.parent_path());
  EXPECT_TRUE(fs::is_directory(staging));
  make_staging_dir(app.dir / "missing/Vellumdesk", error);
  EXPECT_TRUE(error);
}

// A stand-in for the system's privilege prompt: accepts (runs the command) or cancels.
class PrivilegePrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    original_path_ = getenv("PATH");
    write_file(bin_ / "pkexec-accept", "#!/bin/sh\nexec \"$@\"\n");
    write_file(bin_ / "pkexec-cancel", "#!/bin/sh\nexit 126\n");
    for (const char* name : {"pkexec-accept", "pkexec-cancel"}) {
      fs::permissions(bin_ / name, fs::perms::owner_all);
    }
    setenv("PATH", (bin_.path().string() + ":" + original_path_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", original_path_.c_str(), 1); }

  ScratchDir bin_;
  std::string original_path_;
};

TEST_F(PrivilegePrompt, AcceptReplacesTheFolderAndCancelLeavesTheOldOne) {
  {
    Installation app;
    const int status =
        run_program(privileged_replace_command("pkexec-accept", app.unpacked, app.installed));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(testing::read_file(app.installed / "bin/vellumdesk-desktop"), "v2 program");
    EXPECT_FALSE(fs::exists(app.installed / "share"));
    EXPECT_EQ(leftovers(app.dir / "opt"), std::vector<std::string>{".Vellumdesk.new-test"});
  }
  {
    Installation app;
    const auto before = snapshot(app.installed);
    EXPECT_EQ(run_program(privileged_replace_command("pkexec-cancel", app.unpacked, app.installed)),
              126);
    EXPECT_EQ(snapshot(app.installed), before);
  }
  {
    // Paths with spaces, quotes and a leading dash stay paths.
    ScratchDir dir;
    const fs::path installed = dir / "-opt 'x' $(touch pwned)/Vellumdesk";
    const fs::path unpacked = dir / "new; rm -rf ~";
    write_file(installed / "a", "old");
    write_file(unpacked / "a", "new");
    EXPECT_EQ(run_program(privileged_replace_command("pkexec-accept", unpacked, installed)), 0);
    EXPECT_EQ(testing::read_file(installed / "a"), "new");
    EXPECT_FALSE(fs::exists("pwned"));
  }
  EXPECT_EQ(run_program({"no-such-program-anywhere"}), -1);
}

}  // namespace
}  // namespace vellumdesk
