/*
 * Replaces an installed application folder with an unpacked one and mends what an interrupted
 * replacement leaves behind. The new folder is staged beside the installed one, then exchanged
 * with it in one step or, where that is unsupported, moved in by two renames with the old folder
 * kept aside. Work folders are recognised by name prefix and guarded by an flock, which is how a
 * sweep tells an abandoned folder from one in use. Recovery must restore a missing installation
 * before it sweeps, because the sweep deletes moved-aside copies.
 */
#include "application_replace.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vellumdesk {

namespace fs = std::filesystem;

namespace {

// Must be called straight after the failing call, before anything else can overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// These errors mean the exchange is not available, not that the replacement is impossible, so they
// lead to the two renames.
bool is_unsupported(const std::error_code& error) {
  return error == std::errc::invalid_argument || error == std::errc::function_not_supported ||
         error == std::errc::operation_not_supported;
}

// An open handle on a folder holding its advisory lock, or -1 when someone else holds it.
int lock_folder(const fs::path& folder) {
  // O_NOFOLLOW refuses a symbolic link in the folder's place. O_CLOEXEC matters because an flock
  // lives as long as any copy of the descriptor, so a program started meanwhile would otherwise
  // keep the folder locked.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Compares device and inode, since a folder can be removed between opening and locking it: the
// handle then still works although the path is gone or names another folder.
bool names_this_folder(const fs::path& path, int fd) {
  struct stat by_path {};
  struct stat by_handle {};
  return lstat(path.c_str(), &by_path) == 0 && fstat(fd, &by_handle) == 0 &&
         by_path.st_dev == by_handle.st_dev && by_path.st_ino == by_handle.st_ino;
}

// For /opt/Vellumdesk and "new" this gives ".Vellumdesk.new-". Creation and recovery both build
// the prefix here, so they agree on which folders are work folders.
std::string prefix_beside(const fs::path& installed, const char* role) {
  return "." + installed.filename().string() + "." + role + "-";
}

}  // namespace

bool is_permission_error(const std::error_code& error) {
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
         error == std::errc::read_only_file_system;
}

FileMoves FileMoves::system() {
  return {[](std::string& pattern) {
            // mkdtemp writes the chosen name into the string, so the caller's pattern becomes the
            // real path.
            return mkdtemp(pattern.data()) ? std::error_code() : last_error();
          },
          [](const fs::path& from, const fs::path& to) {
            std::error_code error;
            fs::rename(from, to, error);
            return error;
          },
          [](const fs::path& a, const fs::path& b) {
            return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0
                       ? std::error_code()
                       : last_error();
          },
          [](const fs::path& path) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
          }};
}

WorkFolder::WorkFolder(fs::path path, int lock) : path_(std::move(path)), lock_(lock) {}

WorkFolder::~WorkFolder() {
  if (!kept_) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // The lock goes last, so that no sweep can enter the folder while it is still being removed.
  close(lock_);
}

std::unique_ptr<WorkFolder> WorkFolder::make(const fs::path& parent, const std::string& prefix,
                                             std::error_code& error, const FileMoves& moves) {
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  if ((error = moves.make_temp_dir(pattern))) return nullptr;
  const int lock = lock_folder(pattern);
  // Another instance's sweep may have taken the fresh folder before the lock: start again
  // next time rather than work in a folder that is being removed.
  if (lock < 0 || !names_this_folder(pattern, lock)) {
    if (lock >= 0) close(lock);
    error = std::make_error_code(std::errc::resource_unavailable_try_again);
    return nullptr;
  }
  error.clear();
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<WorkFolder>(new WorkFolder(pattern, lock));
}

std::unique_ptr<WorkFolder> make_staging_dir(const fs::path& installed, std::error_code& error,
                                             const FileMoves& moves) {
  return WorkFolder::make(installed.parent_path(), prefix_beside(installed, "new"), error, moves);
}

ReplaceOutcome replace_application(const fs::path& unpacked, const fs::path& installed,
                                   const FileMoves& moves) {
  std::error_code error = moves.exchange(unpacked, installed);
  if (!error) {
    moves.remove_all(unpacked);  // the old folder, now where the new one was
    // A failure here is ignored: the new folder is already in place, so the outcome stays
    // `replaced`.
    fs::last_write_time(installed, fs::file_time_type::clock::now(), error);
    return {ReplaceStatus::replaced, {}};
  }
  if (is_permission_error(error)) {
    return {ReplaceStatus::needs_privilege,
            "cannot swap " + installed.string() + ": " + error.message()};
  }
  if (!is_unsupported(error)) {
    return {ReplaceStatus::failed, "cannot swap " + installed.string() + ": " + error.message()};
  }

  // A file system without the one-step swap: two renames, the old folder kept aside until
  // the new one is in place. A process ended between them leaves the aside copy for
  // recover_interrupted_update.
  auto aside_dir =
      WorkFolder::make(installed.parent_path(), prefix_beside(installed, "old"), error, moves);
  if (!aside_dir) {
    return {is_permission_error(error) ? ReplaceStatus::needs_privilege : ReplaceStatus::failed,
            "cannot make a folder beside " + installed.string() + ": " + error.message()};
  }
  // Recovery looks for this exact name inside a moved-aside folder.
  const fs::path aside = aside_dir->path() / "app";
  if ((error = moves.rename(installed, aside))) {
    return {is_permission_error(error) ? ReplaceStatus::needs_privilege : ReplaceStatus::failed,
            "cannot move " + installed.string() + " aside: " + error.message()};
  }
  if ((error = moves.rename(unpacked, installed))) {
    if (const std::error_code restore = moves.rename(aside, installed)) {
      aside_dir->keep();  // the only copy of the old folder: the next start puts it back
      return {ReplaceStatus::failed, "cannot move the new folder into place: " + error.message() +
                                         "; the old folder stays at " + aside.string()};
    }
    // The old folder is back in place, so the work folder removed on return no longer holds it.
    return {ReplaceStatus::failed, "cannot move the new folder into place: " + error.message()};
  }
  // Deletes the old application; until here it could still be put back.
  aside_dir.reset();
  fs::last_write_time(installed, fs::file_time_type::clock::now(), error);
  return {ReplaceStatus::replaced, {}};
}

void remove_abandoned_work_folders(const fs::path& parent, const std::string& prefix,
                                   const FileMoves& moves) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(parent, error)) {
    const fs::path path = entry.path();
    struct stat info {};
    // lstat does not follow links, so a link with a matching name is skipped, as are plain files
    // and other users' folders.
    if (!path.filename().string().starts_with(prefix) || lstat(path.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
      continue;
    }
    const int lock = lock_folder(path);
    if (lock < 0) continue;  // a running update's
    moves.remove_all(path);
    close(lock);
  }
}

void recover_interrupted_update(const fs::path& installed, const FileMoves& moves) {
  const fs::path parent = installed.parent_path();
  std::error_code error;
  // symlink_status does not follow links either, so even a dangling link at the installed path
  // counts as present and is not replaced.
  if (!fs::exists(fs::symlink_status(installed, error))) {
    for (const auto& entry : fs::directory_iterator(parent, error)) {
      const fs::path aside = entry.path() / "app";
      if (!entry.path().filename().string().starts_with(prefix_beside(installed, "old")) ||
          !fs::is_directory(fs::symlink_status(aside, error))) {
        continue;
      }
      const int lock = lock_folder(entry.path());
      if (lock < 0) continue;
      const bool restored = !moves.rename(aside, installed);
      // The lock must be released before the sweeps below: flock treats a second open of the
      // folder as a rival even within one process, so the emptied folder would be skipped.
      close(lock);
      if (restored) break;
    }
  }
  remove_abandoned_work_folders(parent, prefix_beside(installed, "new"), moves);
  remove_abandoned_work_folders(parent, prefix_beside(installed, "old"), moves);
}

}  // namespace vellumdesk
