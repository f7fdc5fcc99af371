#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dns/resolver.h"

namespace vellumdesk {

struct AppConfig {
  // The domain under which the app host (app.<domain>) and each organisation's host
  // (<slug>.<domain>) live; may carry a port, e.g. vellumdesk.localhost:8443.
  std::string portal_domain;
  bool secure = true;  // whether pages are served over HTTPS
  bool local = false;  // local mode: outbox page, codes on the console
  int listen_port = 0;
  std::filesystem::path web_dir;
  std::filesystem::path release_dir;  // the release feed under /downloads/; empty: none
  std::vector<std::string> extra_trusted_origins;
  // The name server that custom domains are checked against; the system's when unset.
  std::optional<dns::ServerAddress> dns_server;
};

}  // namespace vellumdesk
