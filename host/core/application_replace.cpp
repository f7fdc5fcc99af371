#include "application_replace.hpp"

#include <cerrno>
#include <cstdlib>

namespace vellumdesk {

namespace fs = std::filesystem;

namespace {

bool is_permission_error(const std::error_code& error) {
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
         error == std::errc::read_only_file_system;
}

fs::path make_dir_beside(const fs::path& installed, const char* role, std::error_code& error) {
  std::string pattern =
      (installed.parent_path() / ("." + installed.filename().string() + "." + role + "-XXXXXX"))
          .string();
  if (!mkdtemp(pattern.data())) {
    error = std::error_code(errno, std::generic_category());
    return {};
  }
  error.clear();
  return pattern;
}

constexpr const char* kPrivilegedScript = R"SH(set -eu
target=$1
new=$2
parent=$(dirname -- "$target")
name=$(basename -- "$target")
stage=$(mktemp -d "$parent/.$name.new-XXXXXX")
aside=$(mktemp -d "$parent/.$name.old-XXXXXX")
trap 'rm -rf -- "$stage" "$aside"' EXIT
cp -a -- "$new" "$stage/app"
chown -R 0:0 -- "$stage/app"
mv -T -- "$target" "$aside/app"
if ! mv -T -- "$stage/app" "$target"; then
  mv -T -- "$aside/app" "$target"
  exit 1
fi
touch -- "$target"
)SH";

}  // namespace

FileMoves FileMoves::system() {
  return {[](const fs::path& from, const fs::path& to) {
            std::error_code error;
            fs::rename(from, to, error);
            return error;
          },
          [](const fs::path& path) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
          }};
}

fs::path make_staging_dir(const fs::path& installed, std::error_code& error) {
  return make_dir_beside(installed, "new", error);
}

ReplaceOutcome replace_application(const fs::path& unpacked, const fs::path& installed,
                                   const FileMoves& moves) {
  std::error_code error;
  const fs::path aside_dir = make_dir_beside(installed, "old", error);
  if (error) {
    return {is_permission_error(error) ? ReplaceStatus::needs_privilege : ReplaceStatus::failed,
            "cannot make a folder beside " + installed.string() + ": " + error.message()};
  }
  const fs::path aside = aside_dir / "app";
  if ((error = moves.rename(installed, aside))) {
    moves.remove_all(aside_dir);
    return {is_permission_error(error) ? ReplaceStatus::needs_privilege : ReplaceStatus::failed,
            "cannot move " + installed.string() + " aside: " + error.message()};
  }
  if ((error = moves.rename(unpacked, installed))) {
    const std::error_code restore = moves.rename(aside, installed);
    if (!restore) moves.remove_all(aside_dir);
    return {ReplaceStatus::failed,
            "cannot move the new folder into place: " + error.message() +
                (restore ? "; the old folder stays at " + aside.string() : "")};
  }
  moves.remove_all(aside_dir);
  fs::last_write_time(installed, fs::file_time_type::clock::now(), error);
  return {ReplaceStatus::replaced, {}};
}

std::vector<std::string> privileged_replace_command(const std::string& elevator,
                                                    const fs::path& unpacked,
                                                    const fs::path& installed) {
  return {elevator,           "/bin/sh",        "-c", kPrivilegedScript, "vellumdesk-replace",
          installed.string(), unpacked.string()};
}

}  // namespace vellumdesk
