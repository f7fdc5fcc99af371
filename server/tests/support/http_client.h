#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.h"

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

struct Endpoint {
  int port = 0;
  std::optional<std::filesystem::path> ca_file;  // set: TLS, checked against this authority
  std::string tls_host;                          // the name the certificate must carry
  std::string source_address;                    // a loopback address to connect from, if set
};

// One client connection over which a test writes exactly the bytes it wants (a request head
// in pieces, a malformed body) and reads whole answers back. Every wait has a time limit.
class RawConnection {
 public:
  explicit RawConnection(const Endpoint& endpoint,
                         std::chrono::milliseconds wait_limit = std::chrono::seconds(30));
  ~RawConnection();

  // False once the server has closed the connection (or the write failed otherwise).
  bool write(std::string_view bytes);
  // The next answer; status 0 when the connection ended first.
  Reply read_reply(bool head_only = false);
  // True when the server closes the connection within `limit` (read bytes are dropped).
  bool closed_within(std::chrono::milliseconds limit);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A request as its raw bytes; Content-Length is added when there is a body.
std::string request_bytes(const std::string& method, const std::string& target,
                          const http::Headers& headers, const std::string& body = "");

// A gzip stream inflated; "<broken stream>" when it is not one whole stream.
std::string gunzip(const std::string& bytes);

}  // namespace vellumdesk::testing
