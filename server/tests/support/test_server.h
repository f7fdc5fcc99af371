#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "http/message.h"
#include "runtime/portal_server.h"
#include "support/http_client.h"

namespace vellumdesk::testing {

struct Call {
  std::string method = "GET";
  std::string host_label = "app";  // the request goes to <label>.<portal domain>
  std::string host;                // a whole host name instead, e.g. a custom domain
  std::string path;
  std::string body;
  std::string content_type = "application/json";
  http::Headers headers;
  std::string source_address;  // a loopback address to send from, if set
};

// A real server on a free loopback port in local mode with the demo data, a fresh data
// directory and a clock the test can move forward. Requests go over TLS to 127.0.0.1 with the
// Host header of the portal host, checked against the server's own certificate authority.
class TestServer {
 public:
  struct Settings {
    std::string dns_server;  // HOST:PORT of the resolver for domain checks
  };
  TestServer() : TestServer(Settings{}) {}
  explicit TestServer(const Settings& settings);
  ~TestServer();

  Reply send(const Call& call);
  Reply get(const std::string& path, const std::string& token = "",
            const std::string& label = "app");
  Reply post(const std::string& path, const Json& body, const std::string& token = "",
             const std::string& label = "app");

  // POSTs `bytes` bytes of filler, with a Content-Length or chunked, without holding them all.
  Reply post_large(const std::string& path, std::size_t bytes, bool chunked,
                   const std::string& label = "app");

  // Where a RawConnection reaches this server, optionally from another loopback address.
  Endpoint endpoint(const std::string& source_address = "") const;
  // The Host header value of a portal host.
  std::string host(const std::string& label) const { return label + "." + portal_domain(); }
  std::string origin(const std::string& label) const;
  const std::string& portal_domain() const { return server_->portal_domain(); }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  const PortalServer& server() const { return *server_; }

  // Every message mailed so far, newest first: [{to, subject, text}].
  Json outbox();
  // The newest code mailed to the address, read from the outbox page.
  std::string latest_code(const std::string& email);
  // Signs in with a fresh code and returns the session token.
  std::string sign_in(const std::string& email);
  void advance_clock(Millis by) { offset_ += by; }

 private:
  std::filesystem::path data_dir_;
  std::atomic<Millis> offset_{0};
  std::unique_ptr<PortalServer> server_;
  std::thread thread_;
};

std::string bearer(const std::string& token);

}  // namespace vellumdesk::testing
