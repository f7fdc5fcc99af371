#pragma once

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "update_archive.hpp"
#include "update_manifest.hpp"

namespace vellumdesk {

// What a network request answered: a status and body, or a transport failure.
struct HttpAnswer {
  long status = 0;
  std::string body;
  std::string failure;  // set when no answer arrived
};

// The network side of the updater; the platform supplies it (HTTPS only).
class UpdateTransport {
 public:
  virtual ~UpdateTransport() = default;
  // GET asking for JSON.
  virtual HttpAnswer fetch(const std::string& url) = 0;
  // GET whose body goes into `file` rather than into the answer.
  virtual HttpAnswer download(const std::string& url, const std::filesystem::path& file) = 0;
};

struct UpdaterSettings {
  std::string endpoint;    // https://…/downloads/latest.json
  std::string public_key;  // the base64 text of the minisign public key file
  SemanticVersion current;
  std::array<std::string, 2> platform_keys = this_platform_keys();
  std::filesystem::path installed;  // the application folder the update replaces
  std::string elevator = "pkexec";  // asks for administrator rights when needed
  UnpackLimits limits;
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
std::variant<std::optional<UpdateOffer>, std::string> check_for_update(
    const UpdaterSettings& settings, UpdateTransport& transport);

// Downloads, verifies and installs the offer; none on success, otherwise the error text.
// Nothing is installed unless the signature holds, and a failed installation leaves the
// installed folder as it was.
std::optional<std::string> download_and_install(const UpdaterSettings& settings,
                                                const UpdateOffer& offer,
                                                UpdateTransport& transport,
                                                InstallTimings* timings = nullptr);

}  // namespace vellumdesk
