#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "http/message.h"

namespace vellumdesk::http {

struct TlsFiles {
  std::filesystem::path cert_file;
  std::filesystem::path key_file;
};

struct ServerLimits {
  std::size_t max_body_bytes = 1024 * 1024;
  std::size_t worker_threads = 64;
};

// The one place that speaks to the HTTP library: turns its requests into Request, runs the
// application's handler, and writes the Response back. Failures found before the application
// runs (a body over the limit, a malformed request line) go to `on_transport_error` with the
// status the library chose, so that they too get a proper body.
class HttpServer {
 public:
  using Handle = std::function<Response(Request&)>;
  using TransportError = std::function<Response(Request&, int status)>;

  HttpServer(Handle handle, TransportError on_transport_error, std::optional<TlsFiles> tls,
             ServerLimits limits);
  ~HttpServer();

  // Binds the address; port 0 picks a free port. Returns the bound port.
  int bind(const std::string& host, int port);
  // Serves until stop(); blocks.
  void serve();
  void stop();
  bool secure() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellumdesk::http
