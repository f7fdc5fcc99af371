#include "http/http_server.h"

#include <httplib.h>

#include <stdexcept>

namespace vellumdesk::http {
namespace {

Request to_request(const httplib::Request& in, bool secure) {
  Request out;
  out.method = in.method;
  out.path = in.path;
  for (const auto& [name, value] : in.headers) out.headers.emplace(name, value);
  for (const auto& [name, value] : in.params) out.query.emplace(name, value);
  out.body = in.body;
  out.remote_address = in.remote_addr;
  out.secure = secure;
  return out;
}

void write_response(const Response& in, httplib::Response& out) {
  out.status = in.status;
  for (const auto& [name, value] : in.headers) out.headers.emplace(name, value);
  out.set_content(in.body, in.content_type.c_str());
}

}  // namespace

struct HttpServer::Impl {
  std::unique_ptr<httplib::Server> server;
  bool secure = false;
};

HttpServer::HttpServer(Handle handle, TransportError on_transport_error,
                       std::optional<TlsFiles> tls, ServerLimits limits)
    : impl_(std::make_unique<Impl>()) {
  if (tls) {
    auto server =
        std::make_unique<httplib::SSLServer>(tls->cert_file.c_str(), tls->key_file.c_str());
    if (!server->is_valid()) {
      throw std::runtime_error("cannot load the TLS certificate " + tls->cert_file.string());
    }
    impl_->server = std::move(server);
    impl_->secure = true;
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  auto& server = *impl_->server;
  const bool secure = impl_->secure;

  const std::size_t threads = limits.worker_threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(limits.max_body_bytes);
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(5);
  server.set_read_timeout(30);
  server.set_write_timeout(30);
  server.set_tcp_nodelay(true);

  auto dispatch = [handle, secure](const httplib::Request& in, httplib::Response& out) {
    Request request = to_request(in, secure);
    write_response(handle(request), out);
  };
  // The application does its own routing; the library only hands every request over.
  server.Get(".*", dispatch);
  server.Post(".*", dispatch);
  server.Put(".*", dispatch);
  server.Patch(".*", dispatch);
  server.Delete(".*", dispatch);
  server.Options(".*", dispatch);

  const httplib::Server::HandlerWithResponse on_error =
      [on_transport_error, secure](const httplib::Request& in, httplib::Response& out) {
        // The application's own error answers already carry a body; only the library's are empty.
        if (!out.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        Request request = to_request(in, secure);
        const int status = out.status;
        Response response = on_transport_error(request, status);
        out.headers.clear();
        write_response(response, out);
        return httplib::Server::HandlerResponse::Handled;
      };
  server.set_error_handler(on_error);
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(const std::string& host, int port) {
  auto& server = *impl_->server;
  const int bound =
      port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  return bound;
}

void HttpServer::serve() { impl_->server->listen_after_bind(); }

void HttpServer::stop() {
  if (impl_ && impl_->server) impl_->server->stop();
}

bool HttpServer::secure() const { return impl_->secure; }

}  // namespace vellumdesk::http
