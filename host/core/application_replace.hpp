#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace vellumdesk {

inline constexpr const char* kReplaceFailed = "Failed to move the new app into place";

// The file operations a replacement uses; tests make chosen steps fail.
struct FileMoves {
  std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>
      rename;
  std::function<void(const std::filesystem::path&)> remove_all;

  static FileMoves system();
};

enum class ReplaceStatus {
  replaced,
  needs_privilege,  // the installed folder's parent may not be changed by this user
  failed,           // nothing changed: the old folder is in place
};

struct ReplaceOutcome {
  ReplaceStatus status;
  std::string detail;  // why, for the log
};

// A folder for unpacking beside `installed`, so that the final move is a rename on the same
// file system. Empty when the parent is not writable.
std::filesystem::path make_staging_dir(const std::filesystem::path& installed,
                                       std::error_code& error);

// Moves the installed application folder aside, moves `unpacked` into its place and
// removes the old one; on any failure the old folder goes back where it was, untouched.
// Finally updates the folder's modification time so desktop environments notice.
ReplaceOutcome replace_application(const std::filesystem::path& unpacked,
                                   const std::filesystem::path& installed,
                                   const FileMoves& moves = FileMoves::system());

// The command line that does the same with administrator rights through `elevator`
// (pkexec): copies `unpacked` beside the installed folder, gives it to root, swaps the two
// with renames and puts the old folder back if the swap fails. Paths travel as arguments,
// never inside the script text.
std::vector<std::string> privileged_replace_command(const std::string& elevator,
                                                    const std::filesystem::path& unpacked,
                                                    const std::filesystem::path& installed);

}  // namespace vellumdesk
