// Installs a signed update into the application folder this program lives in, with the
// rights it was started with (an administrator's, through pkexec):
//   vellumdesk-update-helper ARCHIVE SIGNATURE VERSION
// ARCHIVE lies in a folder of the person who asked; it is copied into a folder of the
// helper's own and verified there with the compiled-in key before anything is unpacked.
#include <cstdio>
#include <filesystem>

#include "app_identity.hpp"
#include "privileged_install.hpp"
#include "update_installer.hpp"

int main(int argc, char** argv) {
  using namespace vellumdesk;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ARCHIVE SIGNATURE VERSION\n", argv[0]);
    return 2;
  }
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::fprintf(stderr, "vellumdesk-update-helper: cannot find its own folder\n");
    return 1;
  }
  ProtectedInstall request;
  request.archive = argv[1];
  request.signature = argv[2];
  request.version = argv[3];
  request.public_key = std::string(build_settings().update_public_key);
  request.current = *SemanticVersion::parse(application_version());
  request.installed = self.parent_path();
  if (!std::filesystem::exists(request.installed / kMarkerFile)) {
    std::fprintf(stderr, "vellumdesk-update-helper: %s is not an installed application folder\n",
                 request.installed.c_str());
    return 1;
  }
  if (auto installed = install_protected_copy(request); !installed) {
    std::fprintf(stderr, "vellumdesk-update-helper: %s\n", installed.error().c_str());
    return 1;
  }
  return 0;
}
