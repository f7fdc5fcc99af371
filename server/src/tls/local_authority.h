#pragma once

#include <filesystem>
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

}  // namespace vellumdesk::tls
