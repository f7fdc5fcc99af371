#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/preflight_job.h"
#include "core/clock.h"
#include "tls/local_authority.h"

namespace vellumdesk {

struct ServerOptions {
  std::filesystem::path data_dir;
  std::string listen_host = "127.0.0.1";
  int listen_port = 8443;
  std::string portal_domain;  // empty: vellumdesk.localhost:<bound port>
  bool local = false;
  bool seed_demo = false;
  std::filesystem::path web_dir;
  std::filesystem::path samples_dir;  // the demo data's files
  std::filesystem::path release_dir;
  std::optional<std::filesystem::path> tls_cert;
  std::optional<std::filesystem::path> tls_key;
  std::vector<std::string> trusted_origins;
  std::size_t max_connections_per_address = 128;
  std::string dns_server;  // HOST[:PORT] of the name server for domain checks; empty: the system's
  Clock clock = system_now;
  // How often expired upload tickets and their bytes are cleaned up.
  std::chrono::milliseconds upload_cleanup_interval{60 * 1000};
  // How much of a document one check reads, and for how long.
  PreflightLimits preflight_limits;
};

// The whole server: data directory, database, local certificate, HTTP(S) listener.
// Binds in the constructor, serves in serve() until stop().
class PortalServer {
 public:
  explicit PortalServer(ServerOptions options);
  ~PortalServer();

  void serve();
  void stop();

  int port() const;
  bool secure() const;
  const std::string& portal_domain() const;
  // Set in local mode: the certificate authority and leaf the server made for itself.
  const std::optional<tls::LocalCertificate>& local_certificate() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellumdesk
