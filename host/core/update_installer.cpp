/*
 * Finds a newer release through an HTTPS manifest and swaps it in for the installed application
 * folder. The check produces an offer; the install takes that offer, settles what needs no network
 * first, then downloads into a temporary folder, verifies the signature and only then unpacks and
 * replaces. Where permission is missing, ownership of the temporary folder moves into an
 * administrator step that runs at once or waits with the caller. Refusals travel back as text in
 * an Outcome.
 */
#include "update_installer.hpp"

#include <cstdlib>
#include <fstream>

#include "minisign.hpp"
#include "privileged_install.hpp"
#include "release_signature.hpp"
#include "run_program.hpp"

namespace vellumdesk {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Compares whole lines, so a file inside the folder does not count as the folder itself. Paths are
// compared as text after normalising, without resolving symbolic links. A list that cannot be
// opened yields no lines and so gives false.
bool listed_in(const fs::path& package_files, const fs::path& folder) {
  std::ifstream list(package_files);
  std::string line;
  while (std::getline(list, line)) {
    if (fs::path(line).lexically_normal() == folder.lexically_normal()) return true;
  }
  return false;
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

// An absent date or body becomes an explicit null, so the keys are present in every result. The
// download address and signature are not separate fields here.
nlohmann::json UpdateOffer::to_json() const {
  return {{"version", version},
          {"currentVersion", current_version},
          {"date", date ? nlohmann::json(*date) : nlohmann::json(nullptr)},
          {"body", body ? nlohmann::json(*body) : nlohmann::json(nullptr)},
          {"rawJson", raw}};
}

Outcome<std::optional<UpdateOffer>> check_for_update(const UpdaterSettings& settings,
                                                     UpdateTransport& transport) {
  if (!is_https(settings.endpoint)) return refuse(kInsecureEndpoint);
  const Outcome<HttpAnswer> answer = transport.fetch(settings.endpoint);
  // A failed request and a status outside 200 to 299 give the same text; the transport's own
  // reason is dropped.
  if (!answer || answer->status < 200 || answer->status > 299) {
    return refuse(std::string(kInvalidManifest));
  }
  auto parsed = parse_update_manifest(answer->body);
  if (!parsed) return refuse(parsed.error());
  UpdateManifest& manifest = *parsed;
  // Compared before a platform is chosen, so an old or equal manifest that lacks this platform
  // means "no update" and not an error.
  if (!(manifest.version > settings.current)) return std::optional<UpdateOffer>{};
  auto chosen = choose_download(manifest, settings.platform_keys);
  if (!chosen) return refuse(chosen.error());
  return std::optional<UpdateOffer>(
      UpdateOffer{manifest.version.to_string(), settings.current.to_string(), manifest.pub_date,
                  manifest.notes, std::move(manifest.raw), *std::move(chosen)});
}

AdministratorInstall::AdministratorInstall(std::unique_ptr<WorkFolder> folder, fs::path archive,
                                           std::string signature, std::string version)
    : folder_(std::move(folder)),
      archive_(std::move(archive)),
      signature_(std::move(signature)),
      version_(std::move(version)) {}

// Being const, it leaves the archive and signature in place, so a cancelled attempt can be
// repeated on the same object. The helper's protection is checked anew on each run.
Outcome<void> AdministratorInstall::run(const UpdaterSettings& settings) const {
  // The helper runs as root: it must be one that only the administrator could have put there.
  const fs::path helper = settings.installed / kUpdateHelper;
  if (auto protection = check_protected_helper(helper, settings.administrator); !protection) {
    return refuse(std::string(kReplaceFailed) + ": " + protection.error());
  }
  // A non-zero status, whether from the elevator or from the helper, ends as the same refusal.
  if (run_program(privileged_install_command(settings.elevator, helper, archive_, signature_,
                                             version_)) != 0) {
    return refuse(kReplaceFailed);
  }
  return {};
}

Outcome<void> check_replaceable(const UpdaterSettings& settings,
                                const std::string& offered_version) {
  if (!fs::exists(settings.installed / kMarkerFile)) {
    return refuse("this copy of Vellumdesk is not an installed application folder (" +
                  settings.installed.string() + "), so it cannot replace itself");
  }
  if (listed_in(settings.package_files, settings.installed)) {
    return refuse("Vellumdesk " + offered_version +
                  " is available. This copy was installed from the Debian package, so the "
                  "package manager updates it: install the new version with it (for example "
                  "with apt).");
  }
  return {};
}

Outcome<void> download_and_install(const UpdaterSettings& settings, const UpdateOffer& offer,
                                   UpdateTransport& transport, InstallTimings* timings,
                                   std::shared_ptr<AdministratorInstall>* waiting) {
  // Gives the timings somewhere to go when the caller passed null, so the stages below need no
  // null checks.
  InstallTimings local;
  InstallTimings& spent = timings ? *timings : local;
  if (auto replaceable = check_replaceable(settings, offer.version); !replaceable) {
    return replaceable;
  }
  const auto key = parse_minisign_public_key(settings.public_key);
  if (!key) return refuse("the configured update key is not usable: " + key.error());
  const auto signature = parse_minisign_signature(offer.download.signature);
  if (!signature) return refuse(std::string(kBadSignature) + signature.error());
  const auto offered = SemanticVersion::parse(offer.version);
  if (!offered)
    return refuse("the offered version " + offer.version + " is not a semantic version");
  if (!is_https(offer.download.url)) {
    return refuse("The update download must use a secure protocol like `https`.");
  }
  // The smaller of the two bounds wins: a manifest size of 500 under a 1000 byte maximum gives
  // 500, and a missing size gives 1000.
  const std::uint64_t limit = std::min(settings.max_download_bytes,
                                       offer.download.size.value_or(settings.max_download_bytes));
  // An empty optional compares less than a number, so a missing size passes. When this does
  // refuse, limit equals the configured maximum, which is the figure reported.
  if (offer.download.size > settings.max_download_bytes) {
    return refuse("the update is larger than the limit of " + std::to_string(limit) + " bytes");
  }

  std::error_code error;
  auto work = WorkFolder::make(settings.temp_dir, "vellumdesk-update-", error, settings.moves);
  if (!work) return refuse("cannot make a temporary folder for the update: " + error.message());
  const fs::path archive = work->path() / "update.tar.gz";
  auto started = Clock::now();
  const Outcome<HttpAnswer> answer = transport.download(offer.download.url, archive, limit);
  spent.download = since(started);
  if (!answer) return refuse("Download request failed: " + answer.error());
  if (answer->status < 200 || answer->status > 299) {
    return refuse("Download request failed with status: " + std::to_string(answer->status));
  }
  // Measures what really arrived, since a transport may have written more than it was allowed.
  const auto size = fs::file_size(archive, error);
  if (error) return refuse("cannot read the downloaded update: " + error.message());
  if (size > limit)
    return refuse("the update download is larger than " + std::to_string(limit) + " bytes");

  started = Clock::now();
  // Must come before unpacking: it ties the archive to the configured key and to the offered
  // version, so a genuine signature for another version fails too.
  if (auto verified = verify_release(*key, *signature, archive, *offered); !verified) {
    return verified;
  }
  spent.verify = since(started);

  started = Clock::now();
  // Where the folder's parent is not this user's to change, the update helper does the
  // rest with administrator rights, from its own copy of the archive.
  const auto hand_over = [&]() -> Outcome<void> {
    auto step = std::make_shared<AdministratorInstall>(std::move(work), archive,
                                                       offer.download.signature, offer.version);
    if (waiting) {
      *waiting = std::move(step);
      return {};
    }
    return step->run(settings);
  };
  // Called on the spot so that every return inside still reaches the line that records the install
  // time.
  const auto result = [&]() -> Outcome<void> {
    recover_interrupted_update(settings.installed, settings.moves);
    auto staging = make_staging_dir(settings.installed, error, settings.moves);
    if (!staging) {
      // Only a permission error goes to the administrator step; others, such as a full disk, are
      // refused.
      if (is_permission_error(error)) return hand_over();
      return refuse("cannot unpack the update: " + error.message());
    }
    const fs::path unpacked = staging->path() / "app";
    fs::create_directory(unpacked, error);
    if (error) return refuse("cannot unpack the update: " + error.message());
    if (auto unpacking = unpack_update_archive(archive, unpacked, settings.limits); !unpacking) {
      return unpacking;
    }
    fs::permissions(unpacked, fs::perms(0755), error);
    const ReplaceOutcome outcome =
        replace_application(unpacked, settings.installed, settings.moves);
    switch (outcome.status) {
      case ReplaceStatus::replaced:
        return {};
      case ReplaceStatus::needs_privilege:
        // Lets go of the staging folder first, because the helper may run within the next call.
        staging.reset();
        return hand_over();
      case ReplaceStatus::failed:
        break;
    }
    return refuse(kReplaceFailed);
  }();
  // Includes the helper's run, password prompt and all, when it is not deferred.
  spent.install = since(started);
  return result;
}

}  // namespace vellumdesk
