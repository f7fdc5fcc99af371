/*
 * Exercises folder replacement and recovery on real files in a scratch folder. Installation builds
 * a v1 application with a staged v2 beside it, and the tests wrap the real FileMoves to refuse the
 * exchange, fail a chosen rename or end the process after a chosen step. Results are judged by the
 * program's contents, by a snapshot of the whole tree and by the dot folders left next to the
 * installation.
 */
#include "application_replace.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "../tests/support/scratch_dir.hpp"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::write_file;

// Everything that makes a folder what it is: paths, contents, link targets and modes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // Keys are paths relative to the root and the map is ordered, so two snapshots compare equal
  // whatever order the directory is read in.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    // The status of the entry itself, not of a link's target, so a link is recorded as a link.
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

// `dir` is declared first because the two paths are built from it, and members are initialised in
// declaration order.
struct Installation {
  ScratchDir dir;
  fs::path installed = dir / "opt/Vellumdesk";
  fs::path unpacked = dir / "opt/.Vellumdesk.new-test";

  Installation() {
    write_file(installed / "bin/vellumdesk-desktop", "v1 program");
    write_file(installed / "share/icon.png", "v1 icon");
    // The changed mode and the link below give the snapshot more than plain contents to compare.
    fs::permissions(installed / "bin/vellumdesk-desktop", fs::perms::owner_all);
    fs::create_symlink("vellumdesk-desktop", installed / "bin/current");
    // v2 has no icon, so an icon found after the update would show that the folders were merged
    // instead of swapped.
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

// Moves whose one-step swap the file system does not offer, so the two renames are used.
FileMoves without_exchange() {
  // Only the exchange is replaced; the other operations still act on the real file system.
  FileMoves moves = FileMoves::system();
  moves.exchange = [](const fs::path&, const fs::path&) {
    return std::make_error_code(std::errc::invalid_argument);
  };
  return moves;
}

TEST(ApplicationReplace, SwapsInTwoRenamesWhereTheFileSystemCannotExchange) {
  Installation app;
  const ReplaceOutcome outcome =
      replace_application(app.unpacked, app.installed, without_exchange());
  EXPECT_EQ(outcome.status, ReplaceStatus::replaced) << outcome.detail;
  EXPECT_EQ(testing::read_file(app.installed / "bin/vellumdesk-desktop"), "v2 program");
  EXPECT_TRUE(leftovers(app.dir / "opt").empty());
}

TEST(ApplicationReplace, AFailedStepLeavesTheOldFolderByteForByte) {
  // A failing_rename of 0 never matches, as the count starts at 1; those cases end at the
  // exchange, whose error is not one that leads to the renames.
  const struct {
    const char* name;
    std::errc exchange;  // how the one-step swap fails
    int failing_rename;  // then, 1: moving the old folder aside, 2: moving the new one in
    std::errc error;
    ReplaceStatus status;
  } cases[] = {
      {"swap refused", std::errc::permission_denied, 0, {}, ReplaceStatus::needs_privilege},
      {"swap on a read-only file system",
       std::errc::read_only_file_system,
       0,
       {},
       ReplaceStatus::needs_privilege},
      {"folder busy", std::errc::device_or_resource_busy, 0, {}, ReplaceStatus::failed},
      {"old folder may not be moved", std::errc::invalid_argument, 1, std::errc::permission_denied,
       ReplaceStatus::needs_privilege},
      {"read-only file system", std::errc::invalid_argument, 1, std::errc::read_only_file_system,
       ReplaceStatus::needs_privilege},
      {"old folder busy", std::errc::invalid_argument, 1, std::errc::device_or_resource_busy,
       ReplaceStatus::failed},
      {"new folder on another file system", std::errc::invalid_argument, 2,
       std::errc::cross_device_link, ReplaceStatus::failed},
      {"disk full while moving in", std::errc::invalid_argument, 2, std::errc::no_space_on_device,
       ReplaceStatus::failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation app;
    const auto before = snapshot(app.installed);
    FileMoves moves = FileMoves::system();
    moves.exchange = [&](const fs::path&, const fs::path&) {
      return std::make_error_code(c.exchange);
    };
    int renames = 0;
    // Copied before the member is overwritten; calling moves.rename inside the new function would
    // call itself without end.
    const auto real_rename = moves.rename;
    moves.rename = [&](const fs::path& from, const fs::path& to) {
      // With failing_rename 2, the first call moves the old folder aside, the second fails, and
      // the third, which puts the old folder back, goes through. The snapshot then has to match.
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

// The process ends (killed, machine off) right after a chosen file operation of a
// replacement; the next start's recovery leaves one whole application folder and nothing
// beside it.
TEST(ApplicationReplace, TheNextStartMendsAReplacementEndedHalfWay) {
  const struct {
    const char* name;
    bool exchange;   // the file system swaps in one step
    int ends_after;  // operations (swap, rename, removal) done before the process ends
    const char* program_after;
  } cases[] = {
      {"after the swap, before removing the old folder", true, 1, "v2 program"},
      {"before moving the old folder aside", false, 1, "v1 program"},
      {"between the two renames", false, 2, "v1 program"},
      {"after the two renames", false, 3, "v2 program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation app;
    // The replacement runs in a child so that it can end abruptly while the parent goes on to
    // inspect the files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileMoves real = c.exchange ? FileMoves::system() : without_exchange();
      int done = 0;
      const auto step = [&](std::error_code result) {
        // _exit runs no destructors, so neither the work folder nor the scratch folder is cleaned
        // up, much as if the process were killed. The kernel still closes the descriptors, which
        // releases the locks. A refused exchange counts as a step too: in "between the two
        // renames" it is step 1 and moving the old folder aside is step 2.
        if (++done == c.ends_after) _exit(0);
        return result;
      };
      // `real` stays untouched, so the wrappers can call through it without calling themselves.
      FileMoves moves = real;
      moves.exchange = [&](const fs::path& a, const fs::path& b) {
        return step(real.exchange(a, b));
      };
      moves.rename = [&](const fs::path& a, const fs::path& b) { return step(real.rename(a, b)); };
      moves.remove_all = [&](const fs::path& path) {
        real.remove_all(path);
        step({});
      };
      replace_application(app.unpacked, app.installed, moves);
      // Reached only if the replacement finishes before the chosen step; the parent's check for
      // status 0 then fails the case.
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Makes sure the child left something to mend, as recovery would otherwise be tested on a tidy
    // folder.
    EXPECT_FALSE(leftovers(app.dir / "opt").empty());

    recover_interrupted_update(app.installed);
    // Between the two renames, v1 lies in the moved-aside folder and nothing is installed, so
    // recovery puts v1 back and sweeps away the staged v2. In the other cases a whole folder is
    // already in place and stays.
    EXPECT_EQ(testing::read_file(app.installed / "bin/vellumdesk-desktop"), c.program_after);
    EXPECT_TRUE(leftovers(app.dir / "opt").empty());
  }
}

TEST(ApplicationReplace, LeavesTheWorkFoldersOfARunningUpdateAlone) {
  ScratchDir dir;
  std::error_code error;
  auto running = WorkFolder::make(dir.path(), "vellumdesk-update-", error);
  ASSERT_TRUE(running) << error.message();
  write_file(running->path() / "update.tar.gz", "downloading");
  write_file(dir / "vellumdesk-update-abandoned/update.tar.gz", "left by a crash");
  write_file(dir / "unrelated/file", "kept");
  // The running folder is locked by this same process, which still counts because the sweep opens
  // the folder anew and flock refuses the second handle.
  remove_abandoned_work_folders(dir.path(), "vellumdesk-update-");
  EXPECT_TRUE(fs::exists(running->path() / "update.tar.gz"));
  EXPECT_FALSE(fs::exists(dir / "vellumdesk-update-abandoned"));
  EXPECT_TRUE(fs::exists(dir / "unrelated/file"));
  const fs::path path = running->path();
  // Destroying the object removes the folder along with the download in it.
  running.reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST(ApplicationReplace, StagesBesideTheInstalledFolder) {
  Installation app;
  std::error_code error;
  const auto staging = make_staging_dir(app.installed, error);
  ASSERT_TRUE(staging) << error.message();
  EXPECT_EQ(staging->path().parent_path(), app.installed.parent_path());
  EXPECT_TRUE(fs::is_directory(staging->path()));
  // The parent folder does not exist, so no work folder can be made: the result is null and
  // `error` is set.
  EXPECT_FALSE(make_staging_dir(app.dir / "missing/Vellumdesk", error));
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace vellumdesk
