#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vellumdesk::dns {

// A name server to ask: an IPv4 or IPv6 address and a port.
struct ServerAddress {
  std::string address;
  int port = 53;
};

// "127.0.0.1", "127.0.0.1:5353", "::1" or "[::1]:5353"; nullopt for anything else.
std::optional<ServerAddress> parse_server_address(const std::string& text);

// Asks one name server, or the system's (/etc/resolv.conf) when none is given, for records of
// the public DNS. A lookup that fails or times out answers nothing.
class Resolver {
 public:
  explicit Resolver(std::optional<ServerAddress> server) : server_(std::move(server)) {}

  // Each TXT record of the name, its strings joined.
  std::vector<std::string> txt_records(const std::string& name) const;
  // The target of the name's CNAME record, lower case, without the final dot.
  std::optional<std::string> cname_target(const std::string& name) const;

 private:
  std::optional<ServerAddress> server_;
};

}  // namespace vellumdesk::dns
