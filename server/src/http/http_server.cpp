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

  auto refuse = [on_transport_error](Request& request, int status, httplib::Response& out) {
    Response response = on_transport_error(request, status);
    // The rest of the refused body is still on the wire: this connection cannot carry on.
    response.set_header("Connection", "close");
    write_response(response, out);
  };

  // The application does its own routing; the library only hands every request over.
  const httplib::Server::Handler dispatch = [handle, secure](const httplib::Request& in,
                                                             httplib::Response& out) {
    // The application answers byte ranges itself; the library must not cut its answer again.
    const_cast<httplib::Request&>(in).ranges.clear();
    Request request = to_request(in, secure);
    write_response(handle(request), out);
  };
  // Bodies are read here in pieces so that no body, chunked or not, grows past the cap.
  const std::size_t max_body = limits.max_body_bytes;
  const httplib::Server::HandlerWithContentReader dispatch_with_body =
      [handle, refuse, secure, max_body](const httplib::Request& in, httplib::Response& out,
                                         const httplib::ContentReader& reader) {
        std::string body;
        bool too_large = false;
        const bool complete = reader([&](const char* data, std::size_t size) {
          if (body.size() + size > max_body) {
            too_large = true;
            return false;
          }
          body.append(data, size);
          return true;
        });
        Request request = to_request(in, secure);
        if (too_large || out.status == 413) return refuse(request, 413, out);
        if (!complete) return refuse(request, 400, out);
        request.body = std::move(body);
        write_response(handle(request), out);
      };
  server.Get(".*", dispatch);
  server.Options(".*", dispatch);
  server.Post(".*", dispatch_with_body);
  server.Put(".*", dispatch_with_body);
  server.Patch(".*", dispatch_with_body);
  server.Delete(".*", dispatch_with_body);

  // The library would buffer a chunked body of a GET or OPTIONS request without any limit.
  server.set_pre_routing_handler(
      [refuse, secure](const httplib::Request& in, httplib::Response& out) {
        const bool bodiless_method =
            in.method == "GET" || in.method == "HEAD" || in.method == "OPTIONS";
        if (!bodiless_method || !in.has_header("Transfer-Encoding")) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        Request request = to_request(in, secure);
        refuse(request, 400, out);
        return httplib::Server::HandlerResponse::Handled;
      });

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
