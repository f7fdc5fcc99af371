/*
 * Runs dnsmasq as a child process on a loopback port and replaces it when the records change.
 * start() writes the records into a config file in a temporary directory, spawns the process and
 * returns once a probe name resolves; stop() ends the process and reaps it. Both share pid_, where
 * -1 means no child is running, and stop() has to come before the next start() because the port is
 * reused.
 */
#include "support/dns_server.h"

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "dns/resolver.h"

extern char** environ;

namespace vellumdesk::testing {
namespace {

// A UDP port that was free a moment ago.
int free_udp_port() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  // The zeroed sin_port asks the kernel to pick a port; getsockname then reads back which one it
  // was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free UDP port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

constexpr const char* kReadyName = "ready.dns-server.test";

}  // namespace

DnsServer::DnsServer() {
  char pattern[] = "/tmp/vellumdesk-dns-test.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // The port stays the same across restarts: servers under test keep its address.
  port_ = free_udp_port();
  start({});
}

DnsServer::~DnsServer() {
  stop();
  std::filesystem::remove_all(dir_);
}

std::string DnsServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

void DnsServer::serve(const Records& records) {
  stop();
  start(records);
}

void DnsServer::start(const Records& records) {
  const auto config = dir_ / "dnsmasq.conf";
  {
    // The enclosing block closes the file, and so flushes it, before dnsmasq reads it. Opening
    // truncates, so the records of an earlier start() are gone.
    std::ofstream out(config);
    out << "txt-record=" << kReadyName << ",\"ready\"\n";
    for (const auto& [name, text] : records.txt)
      out << "txt-record=" << name << ",\"" << text << "\"\n";
    for (const auto& [name, address] : records.a)
      out << "host-record=" << name << "," << address << "\n";
    for (const auto& [alias, target] : records.cname)
      out << "cname=" << alias << "," << target << "\n";
  }
  const std::string conf_arg = "--conf-file=" + config.string();
  const std::string port_arg = "--port=" + std::to_string(port_);
  // Staying in the foreground keeps pid_ the process that serves; a daemon would fork away from
  // it.
  std::vector<std::string> args = {"dnsmasq",
                                   "--keep-in-foreground",
                                   conf_arg,
                                   port_arg,
                                   "--listen-address=127.0.0.1",
                                   "--bind-interfaces",
                                   "--no-resolv",
                                   "--no-hosts",
                                   "--no-poll",
                                   "--pid-file=",
                                   "--log-facility=" + (dir_ / "log").string()};
  if (::geteuid() == 0) args.push_back("--user=root");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change from here until the
  // spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, "dnsmasq", nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start dnsmasq (Debian package dnsmasq-base)");
  }
  // Ready once it answers.
  const dns::Resolver resolver(dns::ServerAddress{"127.0.0.1", port_});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (resolver.txt_records(kReadyName).empty()) {
    int status = 0;
    // Zero would mean still running. A match means the child has ended and is reaped, so its pid
    // must not be signalled or waited for again.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("dnsmasq ended at start");
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("dnsmasq never answered");
    std::this_thread::yield();
  }
}

void DnsServer::stop() {
  // Without this guard kill() would get -1, which signals every process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Waiting for the end lets the port go before start() binds it again.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace vellumdesk::testing
