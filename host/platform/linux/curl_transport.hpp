#pragma once

#include <string>

#include "update_installer.hpp"

namespace vellumdesk::linux_shell {

// The updater's requests through libcurl: HTTPS only, also after redirects. One instance
// per piece of work, used from one thread.
class CurlTransport : public UpdateTransport {
 public:
  // `ca_file`, when set, replaces the system's certificate authorities (a local build
  // trusting the local server's certificate).
  explicit CurlTransport(std::string ca_file = {});

  [[nodiscard]] Outcome<HttpAnswer> fetch(const std::string& url) override;
  [[nodiscard]] Outcome<HttpAnswer> download(const std::string& url,
                                             const std::filesystem::path& file,
                                             std::uint64_t max_bytes) override;

 private:
  std::string ca_file_;
};

}  // namespace vellumdesk::linux_shell
