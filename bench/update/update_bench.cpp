// Measures one update from check to installed, split into its stages, with the same code
// and network layer the window uses:
//   vellumdesk-update-bench ENDPOINT PUBLIC_KEY_BASE64 APPLICATION_FOLDER [CA_FILE]
// The running version is taken as 0.0.0 so that any release in the feed is newer.
#include <chrono>
#include <cstdio>

#include "curl_transport.hpp"
#include "update_installer.hpp"

int main(int argc, char** argv) {
  using namespace vellumdesk;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ENDPOINT PUBLIC_KEY APPLICATION_FOLDER [CA_FILE]\n", argv[0]);
    return 2;
  }
  UpdaterSettings settings;
  settings.endpoint = argv[1];
  settings.public_key = argv[2];
  settings.installed = argv[3];
  settings.current = *SemanticVersion::parse("0.0.0");
  linux_shell::CurlTransport transport(argc > 4 ? argv[4] : "");

  const auto started = std::chrono::steady_clock::now();
  auto checked = check_for_update(settings, transport);
  const auto check_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  if (!checked) {
    std::fprintf(stderr, "check failed: %s\n", checked.error().c_str());
    return 1;
  }
  const auto& offer = *checked;
  if (!offer) {
    std::fprintf(stderr, "the feed offers nothing\n");
    return 1;
  }
  InstallTimings spent;
  if (auto installed = download_and_install(settings, *offer, transport, &spent); !installed) {
    std::fprintf(stderr, "installation failed: %s\n", installed.error().c_str());
    return 1;
  }
  const auto total = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  std::printf("check %lld ms, download %lld ms, verify %lld ms, install %lld ms, total %lld ms\n",
              static_cast<long long>(check_ms.count()),
              static_cast<long long>(spent.download.count()),
              static_cast<long long>(spent.verify.count()),
              static_cast<long long>(spent.install.count()), static_cast<long long>(total.count()));
  return 0;
}
