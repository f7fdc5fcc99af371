#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "http/body_plan.h"
#include "http/message.h"

namespace vellumdesk::http {

struct TlsFiles {
  std::filesystem::path cert_file;
  std::filesystem::path key_file;
};

struct ServerLimits {
  // Bodies collected into Request::body; a BodyPlan may set another limit per route.
  std::size_t max_body_bytes = 1024 * 1024;
  std::size_t max_header_bytes = 32 * 1024;  // request line and every header together
  std::size_t max_header_count = 100;
  std::size_t max_connections_per_address = 128;
  std::chrono::milliseconds tls_handshake_deadline{10'000};
  std::chrono::milliseconds request_head_deadline{10'000};  // from its first byte to its end
  std::chrono::milliseconds keep_alive_idle{30'000};        // waiting for the next request
  std::chrono::milliseconds body_deadline{60'000};          // a collected body, whole
  std::chrono::milliseconds transfer_stall{30'000};  // streams: the longest wait for progress
  // Sockets, TLS, parsing and the handlers of requests without a body; a slow handler holds
  // one of them, so keep a few.
  std::size_t io_threads = 4;
  std::size_t worker_threads = 8;  // handlers of requests with a body, and body sinks
};

// Called for each request head before its body is read; see body_plan.h.
using PlanBody = std::function<BodyPlan(Request& head)>;
using Handle = std::function<Response(Request&)>;
// Answers what the transport refused before the application saw it: 400 for a malformed
// request, 413 for a body over its limit, 431 for a head over the header limits.
using TransportError = std::function<Response(Request&, int status)>;

// The certificate for a TLS server name the main certificate was not made for (say, a custom
// domain); nothing keeps the main one. Runs during handshakes, on the I/O threads: keep it quick.
using CertificateForHost = std::function<std::optional<TlsFiles>(const std::string& host)>;

struct ServerHandlers {
  Handle handle;
  TransportError transport_error;
  PlanBody plan_body;  // optional: without it every body is collected up to max_body_bytes
};

// The one place that speaks HTTP (Boost.Beast over Asio): reads requests into Request, runs the
// application's handlers (on the I/O threads for requests without a body, on a small worker
// pool for the others), and writes each Response back, streaming file
// bodies (Response::file) and, where the plan says so, request bodies (BodySink). Sockets are
// served by a few I/O threads however many connections are open; a slow or stalled client holds
// a connection, never a thread, and is cut off at the deadlines in ServerLimits.
class HttpServer {
 public:
  HttpServer(ServerHandlers handlers, std::optional<TlsFiles> tls, ServerLimits limits);
  ~HttpServer();

  // Binds the address; port 0 picks a free port. Returns the bound port.
  int bind(const std::string& host, int port);
  // Serves until stop(); blocks.
  void serve();
  void stop();
  bool secure() const;
  // Only with TLS; set before serve().
  void set_certificate_for_host(CertificateForHost choose);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellumdesk::http
