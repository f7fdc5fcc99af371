#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "application_replace.hpp"
#include "outcome.hpp"
#include "update_archive.hpp"
#include "update_manifest.hpp"

namespace vellumdesk {

// What a server answered to a request, whatever its status.
struct HttpAnswer {
  long status = 0;
  std::string body;
};

// The network side of the updater; the platform supplies it (HTTPS only). A request gives
// the server's answer, or is refused with why none arrived.
class UpdateTransport {
 public:
  virtual ~UpdateTransport() = default;
  // GET asking for JSON.
  [[nodiscard]] virtual Outcome<HttpAnswer> fetch(const std::string& url) = 0;
  // GET whose body goes into `file` rather than into the answer; a body longer than
  // `max_bytes` ends the transfer with a failure.
  [[nodiscard]] virtual Outcome<HttpAnswer> download(const std::string& url,
                                                     const std::filesystem::path& file,
                                                     std::uint64_t max_bytes) = 0;
};

// The most an update download may be when its manifest does not give the size.
inline constexpr std::uint64_t kDownloadCeiling = std::uint64_t{1} << 30;

struct UpdaterSettings {
  std::string endpoint;    // https://…/downloads/latest.json
  std::string public_key;  // the base64 text of the minisign public key file
  SemanticVersion current;
  std::array<std::string, 2> platform_keys = this_platform_keys();
  std::filesystem::path installed;  // the application folder the update replaces
  std::string elevator = "pkexec";  // asks for administrator rights when needed
  uid_t administrator = 0;          // who must own the update helper it runs
  // The Debian package database's list of the package's files: a folder listed there is the
  // package manager's to update.
  std::filesystem::path package_files = "/var/lib/dpkg/info/vellumdesk-desktop.list";
  std::filesystem::path temp_dir = std::filesystem::temp_directory_path();
  std::uint64_t max_download_bytes = kDownloadCeiling;
  UnpackLimits limits;
  FileMoves moves = FileMoves::system();
};

// A newer version on offer.
struct UpdateOffer {
  std::string version;
  std::string current_version;
  std::optional<std::string> date;
  std::optional<std::string> body;
  nlohmann::json raw;
  ReleaseDownload download;

  nlohmann::json to_json() const;
};

// How long each stage of an installation took.
struct InstallTimings {
  std::chrono::milliseconds download{};
  std::chrono::milliseconds verify{};
  std::chrono::milliseconds install{};
};

inline constexpr const char* kInsecureEndpoint =
    "The configured updater endpoint must use a secure protocol like `https`.";
inline constexpr const char* kMarkerFile = ".vellumdesk-app";

bool is_https(std::string_view url);

// An offer when the endpoint's manifest names a newer version than the running one, none
// when it does not, or the error text that fails the check.
[[nodiscard]] Outcome<std::optional<UpdateOffer>> check_for_update(const UpdaterSettings& settings,
                                                                   UpdateTransport& transport);

// An update downloaded and verified whose swap needs administrator rights. It keeps the
// archive in a folder of this process until it runs or goes.
class AdministratorInstall {
 public:
  AdministratorInstall(std::unique_ptr<WorkFolder> folder, std::filesystem::path archive,
                       std::string signature, std::string version);
  const std::string& version() const { return version_; }
  // Runs the update helper beside the installed application through the elevator, which
  // asks for an administrator's password; the helper verifies the archive again itself.
  // Holds when the new version is in place.
  [[nodiscard]] Outcome<void> run(const UpdaterSettings& settings) const;

 private:
  std::unique_ptr<WorkFolder> folder_;
  std::filesystem::path archive_;
  std::string signature_;
  std::string version_;
};

// Holds when this copy of the application is the updater's to replace; otherwise why not
// (not an installed application folder, or one the package manager owns).
[[nodiscard]] Outcome<void> check_replaceable(const UpdaterSettings& settings,
                                              const std::string& offered_version);

// Downloads, verifies and installs the offer, or answers why not. Nothing is installed
// unless the signature holds for the offered version, and a failed installation leaves the
// installed folder as it was. When the swap needs administrator rights and `waiting` is
// given, the verified update is handed over there instead, to run when the person restarts
// (success is answered); without `waiting` it runs at once.
[[nodiscard]] Outcome<void> download_and_install(
    const UpdaterSettings& settings, const UpdateOffer& offer, UpdateTransport& transport,
    InstallTimings* timings = nullptr, std::shared_ptr<AdministratorInstall>* waiting = nullptr);

}  // namespace vellumdesk
