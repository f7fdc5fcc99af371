#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vellumdesk::testing {

// A real name server for tests: Debian's dnsmasq on a free loopback port, answering only the
// records it was given. Changing the records restarts it.
class DnsServer {
 public:
  struct Records {
    std::vector<std::pair<std::string, std::string>> txt;    // name, text
    std::vector<std::pair<std::string, std::string>> cname;  // alias, target
    std::vector<std::pair<std::string, std::string>> a;      // name, IPv4 address
  };

  DnsServer();
  ~DnsServer();
  DnsServer(const DnsServer&) = delete;
  DnsServer& operator=(const DnsServer&) = delete;

  // Serves exactly these records from now on.
  void serve(const Records& records);
  // 127.0.0.1:<port>
  std::string address() const;

 private:
  void start(const Records& records);
  void stop();

  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace vellumdesk::testing
