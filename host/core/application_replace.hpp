#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace vellumdesk {

inline constexpr const char* kReplaceFailed = "Failed to move the new app into place";

// The file operations an update uses; tests make chosen steps fail.
struct FileMoves {
  // Makes a fresh folder from a mkdtemp pattern (mode 0700).
  std::function<std::error_code(std::string& pattern)> make_temp_dir;
  std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>
      rename;
  // Swaps two paths in one step; std::errc::invalid_argument or function_not_supported where
  // the file system cannot.
  std::function<std::error_code(const std::filesystem::path& a, const std::filesystem::path& b)>
      exchange;
  std::function<void(const std::filesystem::path&)> remove_all;

  static FileMoves system();
};

// A folder of this process's own for update work, held under an advisory lock from its
// creation until it is removed with everything in it, so that another instance sweeping
// leftovers leaves it alone.
class WorkFolder {
 public:
  // A new folder `parent/<prefix>XXXXXX`; none, with `error` set, when it cannot be made.
  static std::unique_ptr<WorkFolder> make(const std::filesystem::path& parent,
                                          const std::string& prefix, std::error_code& error,
                                          const FileMoves& moves = FileMoves::system());
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Leaves the folder in place when this object goes, unlocked.
  void keep() { kept_ = true; }

 private:
  WorkFolder(std::filesystem::path path, int lock);
  std::filesystem::path path_;
  int lock_;
  bool kept_ = false;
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

bool is_permission_error(const std::error_code& error);

// A work folder beside `installed` (`.NAME.new-XXXXXX`), so that the final move is a rename
// on the same file system. Fails with a permission error when the parent is not writable.
std::unique_ptr<WorkFolder> make_staging_dir(const std::filesystem::path& installed,
                                             std::error_code& error,
                                             const FileMoves& moves = FileMoves::system());

// Puts `unpacked` in the place of the installed application folder and removes the old one.
// Where the file system can, the two trade places in one step, so the installed path always
// holds a whole folder; elsewhere the old folder is moved aside first and put back on any
// failure. Finally updates the folder's modification time so desktop environments notice.
ReplaceOutcome replace_application(const std::filesystem::path& unpacked,
                                   const std::filesystem::path& installed,
                                   const FileMoves& moves = FileMoves::system());

// Mends what an update ended half-way (the process killed or the machine off) left beside
// `installed`: when the folder is missing but a copy moved aside is there, that copy goes
// back; then staging and moved-aside folders that no running update holds are removed.
void recover_interrupted_update(const std::filesystem::path& installed,
                                const FileMoves& moves = FileMoves::system());

// Removes the folders `parent/<prefix>*` of this user that no running update holds.
void remove_abandoned_work_folders(const std::filesystem::path& parent, const std::string& prefix,
                                   const FileMoves& moves = FileMoves::system());

}  // namespace vellumdesk
