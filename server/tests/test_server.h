#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "http/message.h"
#include "runtime/portal_server.h"

namespace vellumdesk::testing {

using Json = nlohmann::json;

struct Reply {
  int status = 0;  // 0 when no answer came
  http::Headers headers;
  std::string body;

  Json json() const;
  std::string header(const std::string& name) const;
  std::vector<std::string> headers_named(const std::string& name) const;
};

struct Call {
  std::string method = "GET";
  std::string host_label = "app";  // the request goes to <label>.<portal domain>
  std::string path;
  std::string body;
  std::string content_type = "application/json";
  http::Headers headers;
};

// A real server on a free loopback port in local mode with the demo data, a fresh data
// directory and a clock the test can move forward. Requests go over TLS to 127.0.0.1 with the
// Host header of the portal host, checked against the server's own certificate authority.
class TestServer {
 public:
  TestServer();
  ~TestServer();

  Reply send(const Call& call);
  Reply get(const std::string& path, const std::string& token = "",
            const std::string& label = "app");
  Reply post(const std::string& path, const Json& body, const std::string& token = "",
             const std::string& label = "app");

  // POSTs `bytes` bytes of filler, with a Content-Length or chunked, without holding them all.
  Reply post_large(const std::string& path, std::size_t bytes, bool chunked,
                   const std::string& label = "app");

  // PUTs a body that announces `declared` bytes and breaks off after `sent` of them.
  Reply put_cut_off(const std::string& path, std::size_t declared, std::size_t sent,
                    const std::string& content_type, const std::string& label);

  std::string origin(const std::string& label) const;
  const std::string& portal_domain() const { return server_->portal_domain(); }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  const PortalServer& server() const { return *server_; }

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
