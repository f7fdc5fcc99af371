#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "outcome.hpp"
#include "semantic_version.hpp"
#include "update_archive.hpp"

namespace vellumdesk {

// The program beside the application that installs an update with administrator rights.
inline constexpr const char* kUpdateHelper = "vellumdesk-update-helper";

// What the update helper is asked to install. Only `archive`, `signature` and `version`
// come from the person's side; the key, the running version and the folder are the helper's
// own.
struct ProtectedInstall {
  std::filesystem::path archive;  // in a folder the person owns: read once, never trusted
  std::string signature;          // base64 text of the minisign signature file
  std::string version;            // the version the archive was offered as
  std::string public_key;         // the helper's compiled-in release key
  SemanticVersion current;        // the version of the installed application
  std::filesystem::path installed;
  std::uint64_t max_archive_bytes = std::uint64_t{1} << 30;
  UnpackLimits limits;
  std::function<void()> after_verification;  // tests: the moment a racing process would act
};

// Copies the archive into a fresh folder beside the installed application (made by and
// for this user alone, mode 0700), verifies that copy with the helper's key and the offered
// version, unpacks it there and swaps it in. When refused, the installed folder is as it was.
[[nodiscard]] Outcome<void> install_protected_copy(const ProtectedInstall& request);

// The command line that runs the helper at `helper` with administrator rights through
// `elevator` (pkexec). Values travel as arguments, never inside a script.
std::vector<std::string> privileged_install_command(const std::string& elevator,
                                                    const std::filesystem::path& helper,
                                                    const std::filesystem::path& archive,
                                                    const std::string& signature,
                                                    const std::string& version);

// Holds when the helper may be run with administrator rights; otherwise why not: it, or the
// folder it lies in, is not owned by `owner` or may be changed by others.
[[nodiscard]] Outcome<void> check_protected_helper(const std::filesystem::path& helper,
                                                   uid_t owner);

}  // namespace vellumdesk
