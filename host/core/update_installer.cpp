#include "update_installer.hpp"

#include <cstdlib>

#include "application_replace.hpp"
#include "minisign.hpp"
#include "run_program.hpp"

namespace vellumdesk {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// A temporary folder removed with its contents when it goes out of scope.
class TempDir {
 public:
  TempDir(const fs::path& parent, const std::string& prefix) {
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  explicit operator bool() const { return !path_.empty(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::optional<std::string> install_unpacked(const UpdaterSettings& settings,
                                            const fs::path& unpacked) {
  const ReplaceOutcome outcome = replace_application(unpacked, settings.installed);
  switch (outcome.status) {
    case ReplaceStatus::replaced:
      return std::nullopt;
    case ReplaceStatus::needs_privilege:
      if (run_program(
              privileged_replace_command(settings.elevator, unpacked, settings.installed)) == 0) {
        return std::nullopt;
      }
      break;
    case ReplaceStatus::failed:
      break;
  }
  return std::string(kReplaceFailed);
}

}  // namespace

bool is_https(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

nlohmann::json UpdateOffer::to_json() const {
  return {{"version", version},
          {"currentVersion", current_version},
          {"date", date ? nlohmann::json(*date) : nlohmann::json(nullptr)},
          {"body", body ? nlohmann::json(*body) : nlohmann::json(nullptr)},
          {"rawJson", raw}};
}

std::variant<std::optional<UpdateOffer>, std::string> check_for_update(
    const UpdaterSettings& settings, UpdateTransport& transport) {
  if (!is_https(settings.endpoint)) return std::string(kInsecureEndpoint);
  const HttpAnswer answer = transport.fetch(settings.endpoint);
  if (!answer.failure.empty() || answer.status < 200 || answer.status > 299) {
    return std::string(kInvalidManifest);
  }
  auto parsed = parse_update_manifest(answer.body);
  if (auto* error = std::get_if<std::string>(&parsed)) return *error;
  auto& manifest = std::get<UpdateManifest>(parsed);
  if (!(manifest.version > settings.current)) return std::optional<UpdateOffer>{};
  auto chosen = choose_download(manifest, settings.platform_keys);
  if (auto* error = std::get_if<std::string>(&chosen)) return *error;
  return std::optional<UpdateOffer>(
      UpdateOffer{manifest.version.to_string(), settings.current.to_string(), manifest.pub_date,
                  manifest.notes, std::move(manifest.raw), std::get<ReleaseDownload>(chosen)});
}

std::optional<std::string> download_and_install(const UpdaterSettings& settings,
                                                const UpdateOffer& offer,
                                                UpdateTransport& transport,
                                                InstallTimings* timings) {
  InstallTimings local;
  InstallTimings& spent = timings ? *timings : local;
  if (!fs::exists(settings.installed / kMarkerFile)) {
    return "this copy of Vellumdesk is not an installed application folder (" +
           settings.installed.string() + "), so it cannot replace itself";
  }
  auto key = parse_minisign_public_key(settings.public_key);
  if (auto* error = std::get_if<std::string>(&key)) {
    return "the configured update key is not usable: " + *error;
  }
  auto signature = parse_minisign_signature(offer.download.signature);
  if (auto* error = std::get_if<std::string>(&signature)) {
    return "the update's signature is not valid: " + *error;
  }
  if (!is_https(offer.download.url)) {
    return std::string("The update download must use a secure protocol like `https`.");
  }

  TempDir work(fs::temp_directory_path(), "vellumdesk-update-");
  if (!work) return std::string("cannot make a temporary folder for the update");
  const fs::path archive = work.path() / "update.tar.gz";
  auto started = Clock::now();
  const HttpAnswer answer = transport.download(offer.download.url, archive);
  spent.download = since(started);
  if (!answer.failure.empty()) return "Download request failed: " + answer.failure;
  if (answer.status < 200 || answer.status > 299) {
    return "Download request failed with status: " + std::to_string(answer.status);
  }

  started = Clock::now();
  if (auto error = verify_minisign_file(std::get<MinisignPublicKey>(key),
                                        std::get<MinisignSignature>(signature), archive)) {
    return "the update's signature is not valid: " + *error;
  }
  spent.verify = since(started);

  started = Clock::now();
  // Unpack beside the installed folder so the swap is a rename; where that folder's parent
  // is not writable, unpack in the temporary folder and let the privileged step copy it.
  std::error_code staging_error;
  fs::path unpacked = make_staging_dir(settings.installed, staging_error);
  if (staging_error) {
    unpacked = work.path() / "app";
    fs::create_directory(unpacked, staging_error);
    if (staging_error) return "cannot unpack the update: " + staging_error.message();
  }
  auto result = [&]() -> std::optional<std::string> {
    if (auto error = unpack_update_archive(archive, unpacked, settings.limits)) return error;
    return install_unpacked(settings, unpacked);
  }();
  std::error_code ignored;
  fs::remove_all(unpacked, ignored);  // gone already when it was moved into place
  spent.install = since(started);
  return result;
}

}  // namespace vellumdesk
