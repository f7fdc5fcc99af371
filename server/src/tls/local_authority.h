#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vellumdesk::tls {

struct LocalCertificate {
  std::filesystem::path ca_file;    // the local authority's certificate
  std::filesystem::path cert_file;  // the leaf for the portal domain and its subdomains
  std::filesystem::path key_file;   // the leaf's private key (mode 0600)
  std::string spki_sha256_base64;   // hash of the leaf's public key, as Chromium's pin list wants
};

// Makes sure `dir` holds a local certificate authority and a leaf certificate for `host` and
// `*.host` (plus localhost and the loopback addresses). Existing files are reused unless the
// leaf does not cover `host` or expires within 30 days.
LocalCertificate ensure_local_certificate(const std::filesystem::path& dir,
                                          const std::string& host);

struct HostCertificate {
  std::filesystem::path cert_file;  // a leaf naming exactly the host
  std::filesystem::path key_file;   // the portal leaf's key: one key per server
};

// A certificate from the same authority for one more host name (an organisation's verified
// custom domain), kept in `hosts/` beside the portal's and reused until it nears its end.
// Nothing for a name that is not a plain lower-case DNS name.
std::optional<HostCertificate> ensure_host_certificate(const LocalCertificate& local,
                                                       const std::string& host);

}  // namespace vellumdesk::tls
