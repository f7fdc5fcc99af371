/*
 * Builds small gzip-compressed tar files with libarchive and runs them through the unpacker in
 * scratch folders. The first tests cover the two path helpers alone; the later ones write an
 * archive from a list of Entry values, unpack it into a new "out" folder and look at the refusal
 * text or at the files on disk. Tables pair each bad archive with the start of its refusal, so a
 * row fails if the archive is turned down for some other reason. Two archives that must unpack,
 * one with a chain of links, guard against checks that are too strict.
 */
#include "update_archive.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <vector>

#include "../tests/support/outcome_assertions.hpp"
#include "../tests/support/scratch_dir.hpp"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;
using testing::holds;
using testing::read_file;
using testing::ScratchDir;

TEST(UpdateArchive, SplitsEntryPathsBelowTheTopLevelFolder) {
  const struct {
    const char* path;
    const char* top;  // nullptr: refused
    const char* inside;
  } cases[] = {
      {"Vellumdesk/", "Vellumdesk", ""},
      {"Vellumdesk/bin/vellumdesk-desktop", "Vellumdesk", "bin/vellumdesk-desktop"},
      {"./Vellumdesk//share/./icon.png", "Vellumdesk", "share/icon.png"},
      {"/etc/passwd", nullptr, nullptr},
      {"Vellumdesk/../../.bashrc", nullptr, nullptr},
      {"..", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"./", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto split = split_entry_path(c.path);
    if (!c.top) {
      EXPECT_FALSE(split.has_value()) << c.path;
      // Refused rows have a null inside, which must not reach the comparison below.
      continue;
    }
    ASSERT_TRUE(split.has_value()) << c.path;
    EXPECT_EQ(split->top, c.top);
    EXPECT_EQ(split->inside, c.inside);
  }
}

TEST(UpdateArchive, KeepsLinksInsideTheFolder) {
  // The third row climbs exactly as far as it may: from lib/a/b three steps up reach the folder
  // itself, then bin/x goes down again. The row for top has no folder to leave, so a single ".."
  // is already too much.
  const struct {
    const char* link;
    const char* target;
    bool inside;
  } cases[] = {
      {"bin/current", "vellumdesk-desktop", true},
      {"bin/current", "../lib/libx.so", true},
      {"lib/a/b/link", "../../../bin/x", true},
      {"bin/out", "../../outside", false},
      {"top", "..", false},
      {"bin/abs", "/usr/bin/env", false},
      {"bin/empty", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(link_stays_inside(c.link, c.target), c.inside) << c.link << " -> " << c.target;
  }
}

// One entry of an archive made for a test.
struct Entry {
  std::string path;
  mode_t type = AE_IFREG;
  std::string content;
  std::string link;      // symlink target
  std::string hardlink;  // hard link target
};

Entry folder(std::string path) { return {std::move(path), AE_IFDIR, "", "", ""}; }
Entry file(std::string path, std::string content) {
  return {std::move(path), AE_IFREG, std::move(content), "", ""};
}
Entry symlink(std::string path, std::string target) {
  return {std::move(path), AE_IFLNK, "", std::move(target), ""};
}
Entry hardlink(std::string path, std::string target) {
  return {std::move(path), AE_IFREG, "", "", std::move(target)};
}
Entry node(std::string path, mode_t type) { return {std::move(path), type, "", "", ""}; }

// Returns nothing because ASSERT_EQ needs a void function. Entries are written in the order given,
// which the tests rely on: links before or after the names they touch are separate cases.
void write_archive(const fs::path& file, const std::vector<Entry>& entries) {
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
    if (!e.link.empty()) archive_entry_set_symlink(entry, e.link.c_str());
    if (!e.hardlink.empty()) archive_entry_set_hardlink(entry, e.hardlink.c_str());
    // A character device entry carries a device number; no device is made on disk while the
    // archive is written.
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
    // Only plain files have content. Folders, links and nodes get size 0, so the reader expects no
    // data after their headers.
    const bool has_data = e.type == AE_IFREG && e.hardlink.empty();
    archive_entry_set_size(entry, has_data ? static_cast<la_int64_t>(e.content.size()) : 0);
    archive_write_header(a, entry);
    if (has_data && !e.content.empty()) archive_write_data(a, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

const Entry kTop = folder("Vellumdesk/");
const Entry kProgram = file("Vellumdesk/bin/vellumdesk-desktop", "#!/bin/sh\necho v2\n");

TEST(UpdateArchive, UnpacksTheApplicationFolderWithoutItsTopLevelName) {
  ScratchDir dir;
  // The hard link follows the file it names, since only files already unpacked may be targets.
  // There is no entry for share, so the unpacker has to make that folder. The explicit length 5
  // keeps the zero byte at the end of the icon's content.
  write_archive(dir / "good.tar.gz",
                {kTop, folder("Vellumdesk/bin/"), kProgram,
                 symlink("Vellumdesk/bin/current", "vellumdesk-desktop"),
                 hardlink("Vellumdesk/bin/same", "Vellumdesk/bin/vellumdesk-desktop"),
                 file("Vellumdesk/share/icon.png", std::string("\x89PNG\0", 5))});
  fs::create_directory(dir / "out");
  EXPECT_TRUE(holds(unpack_update_archive(dir / "good.tar.gz", dir / "out")));
  EXPECT_EQ(read_file(dir / "out/bin/vellumdesk-desktop"), kProgram.content);
  EXPECT_EQ(fs::read_symlink(dir / "out/bin/current"), "vellumdesk-desktop");
  // Equivalent means the same file on disk, so a copy with equal content would fail here.
  EXPECT_TRUE(fs::equivalent(dir / "out/bin/same", dir / "out/bin/vellumdesk-desktop"));
  EXPECT_EQ(read_file(dir / "out/share/icon.png"), std::string("\x89PNG\0", 5));
  EXPECT_FALSE(fs::exists(dir / "out/Vellumdesk"));
}

TEST(UpdateArchive, RefusesAHostileCorpusAndWritesNothingOutside) {
  // A row may hold several entries, and the refusal comes from the first one that breaks a rule.
  // In the row with alias, the link to lib is acceptable in itself and the file alias/x is what
  // gets refused. In the row with out, the link already fails, so the file behind it is never
  // reached.
  const struct {
    const char* name;
    std::vector<Entry> entries;
    const char* error;  // the start of the refusal
  } cases[] = {
      {"a ../ entry",
       {kTop, file("Vellumdesk/../../escaped", "x")},
       "the update archive has a path that steps out of its folder"},
      {"an absolute path",
       {kTop, file("/tmp/escaped-absolute", "x")},
       "the update archive has an absolute path"},
      {"a symlink pointing out, then a file through it",
       {kTop, symlink("Vellumdesk/out", "../.."), file("Vellumdesk/out/escaped", "x")},
       "the update archive has a link pointing outside"},
      {"an absolute symlink",
       {kTop, symlink("Vellumdesk/etc", "/etc")},
       "the update archive has a link pointing outside"},
      {"a file through a symlink that points inside",
       {kTop, folder("Vellumdesk/lib/"), symlink("Vellumdesk/alias", "lib"),
        file("Vellumdesk/alias/x", "x")},
       "the update archive cannot be unpacked"},
      {"a hard link to a file outside",
       {kTop, hardlink("Vellumdesk/passwd", "/etc/passwd")},
       "the update archive has a hard link to something outside"},
      {"a hard link climbing out",
       {kTop, hardlink("Vellumdesk/passwd", "Vellumdesk/../../etc/passwd")},
       "the update archive has a hard link to something outside"},
      {"a device node",
       {kTop, node("Vellumdesk/null", AE_IFCHR)},
       "the update archive has a device, FIFO or socket"},
      {"a FIFO",
       {kTop, node("Vellumdesk/pipe", AE_IFIFO)},
       "the update archive has a device, FIFO or socket"},
      {"a huge entry",
       {kTop, file("Vellumdesk/huge", std::string(5000, 'x'))},
       "the update archive has an oversized entry"},
      {"two top-level entries",
       {kTop, kProgram, file("Other/x", "x")},
       "the update archive holds more than one top-level entry"},
      {"a file at the top",
       {file("vellumdesk-desktop", "x")},
       "the update archive's top-level entry is not a folder"},
      {"nothing", {}, "the update archive is empty"},
  };
  UnpackLimits limits;
  // Lowered so that a file of 5000 bytes is enough to be oversized; the other contents are far
  // below it.
  limits.max_entry_bytes = 4096;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_archive(dir / "hostile.tar.gz", c.entries);
    fs::create_directory(dir / "out");
    auto refused = unpack_update_archive(dir / "hostile.tar.gz", dir / "out", limits);
    ASSERT_FALSE(refused);
    // rfind() with position 0 can match only at the start, so this tests for a prefix; the rest of
    // the text often names the entry.
    EXPECT_EQ(refused.error().rfind(c.error, 0), 0u) << refused.error();
    // This place lies beside the destination, where a path that climbs one folder too far would
    // end.
    EXPECT_FALSE(fs::exists(dir / "escaped"));
    EXPECT_FALSE(fs::exists("/tmp/escaped-absolute"));
  }
}

// Links judged one at a time each stay inside; resolved together they would lead out, or
// have files written through them.
TEST(UpdateArchive, RefusesLinksThatLeadOutOnceResolved) {
  // The first, fifth and sixth rows are refused while entries are read; the others pass that stage
  // and fail only when the links are resolved together. In the fourth, a/d reads as a, a/b, a/b/c
  // and then three steps up, which ends at the folder itself. But a/b/c is a link to that folder,
  // so the same three steps would really start there and end well outside.
  const struct {
    const char* name;
    std::vector<Entry> entries;
    const char* error;  // the start of the refusal
  } cases[] = {
      {"a link to the folder itself, then a link climbing out through it",
       {kTop, symlink("Vellumdesk/r", "."), symlink("Vellumdesk/esc", "r/.."),
        file("Vellumdesk/esc/escaped", "x")},
       "the update archive cannot be unpacked through the link esc"},
      {"the same chain with the climbing link first",
       {kTop, symlink("Vellumdesk/esc", "r/.."), symlink("Vellumdesk/r", ".")},
       "the update archive has a link through another link: esc"},
      {"a chain down a folder and up twice",
       {kTop, folder("Vellumdesk/lib/"), symlink("Vellumdesk/lib/up", ".."),
        symlink("Vellumdesk/out", "lib/up/..")},
       "the update archive has a link through another link: out"},
      {"a link through a link to a folder outside",
       {kTop, folder("Vellumdesk/a/"), folder("Vellumdesk/a/b/"),
        symlink("Vellumdesk/a/b/c", "../.."), symlink("Vellumdesk/a/d", "b/c/../../..")},
       "the update archive has a link through another link"},
      {"a folder entry laid inside a link declared later",
       {kTop, folder("Vellumdesk/lib/"), file("Vellumdesk/alias/x", "x"),
        symlink("Vellumdesk/alias", "lib")},
       "the update archive cannot be unpacked through the link alias"},
      {"a file and a link of the same name",
       {kTop, file("Vellumdesk/x", "x"), symlink("Vellumdesk/x", "y")},
       "the update archive names x twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_archive(dir / "hostile.tar.gz", c.entries);
    fs::create_directory(dir / "out");
    auto refused = unpack_update_archive(dir / "hostile.tar.gz", dir / "out");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().rfind(c.error, 0), 0u) << refused.error();
    EXPECT_FALSE(fs::exists(dir / "escaped"));
    // No link was made, so nothing can lead anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(dir / "out")) {
      // The iterator does not follow links, so it reports a link as an entry of its own.
      EXPECT_FALSE(entry.is_symlink()) << entry.path();
    }
  }
}

// The path runs from current to lib/libx.so, then libx.so.1, then libx.so.1.2, the real file. Each
// target has a link only as its last step, which check_resolved() allows. libx.so comes before the
// link it points at, so the order of links in the archive must not matter.
TEST(UpdateArchive, KeepsLinkChainsThatStayInside) {
  ScratchDir dir;
  write_archive(dir / "libs.tar.gz",
                {kTop, folder("Vellumdesk/lib/"), file("Vellumdesk/lib/libx.so.1.2", "library"),
                 symlink("Vellumdesk/lib/libx.so", "libx.so.1"),
                 symlink("Vellumdesk/lib/libx.so.1", "libx.so.1.2"),
                 symlink("Vellumdesk/current", "lib/libx.so")});
  fs::create_directory(dir / "out");
  EXPECT_TRUE(holds(unpack_update_archive(dir / "libs.tar.gz", dir / "out")));
  EXPECT_EQ(read_file(dir / "out/current"), "library");
}

TEST(UpdateArchive, RefusesDamagedAndOversizedArchives) {
  ScratchDir dir;
  write_archive(dir / "big.tar.gz", {kTop, kProgram, file("Vellumdesk/b", "0123456789")});
  const std::string whole = read_file(dir / "big.tar.gz");
  // Half of the compressed bytes keeps a proper beginning but no end, unlike the junk file, which
  // is no archive from its first byte.
  testing::write_file(dir / "cut.tar.gz", whole.substr(0, whole.size() / 2));
  testing::write_file(dir / "junk.tar.gz", "this is not an archive at all");
  // The limits are one entry, total and number of entries. With a total of 20, the program's 18
  // bytes fit and the 10 of b bring the sum to 28, so b is refused. With 2 entries allowed, the
  // top-level folder and the program use them up and b is the third. The first three rows expect
  // the text given when the archive cannot be opened.
  const struct {
    const char* file;
    UnpackLimits limits;
    const char* error;
  } cases[] = {
      {"cut.tar.gz", {}, "the update archive cannot be read"},
      {"junk.tar.gz", {}, "the update archive cannot be read"},
      {"missing.tar.gz", {}, "the update archive cannot be read"},
      {"big.tar.gz", {1 << 20, 20, 100}, "the update archive unpacks to more than the size limit"},
      {"big.tar.gz", {1 << 20, 1 << 20, 2}, "the update archive has more than 2 entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The rows share one scratch folder, and a refused archive may leave a part behind, which
    // would get in the way of the next row.
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    auto refused = unpack_update_archive(dir / c.file, dir / "out", c.limits);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().rfind(c.error, 0), 0u) << refused.error();
  }
}

}  // namespace
}  // namespace vellumdesk
