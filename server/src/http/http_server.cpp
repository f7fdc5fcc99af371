/*
 * Accepts TCP connections and runs each as its own coroutine, in plain or TLS form. bind() opens
 * the acceptor, then serve() starts the accept loop and blocks while its threads run the io
 * context. The loop takes a slot for the client's address before spawning the connection, which
 * receives references to the handlers, limits and worker pool kept in Impl. In TLS handshakes
 * OpenSSL calls back into Impl to pick a certificate by host name. Set that chooser before
 * serve(), and let serve() return before the server is destroyed.
 */
#include "http/http_server.h"

#include <openssl/ssl.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "http/connection.h"
#include "http/connection_slots.h"

namespace vellumdesk::http {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Builds the main context as well as those for extra host names. Throws when either file cannot be
// loaded.
asio::ssl::context make_tls_context(const TlsFiles& files) {
  asio::ssl::context tls(asio::ssl::context::tls_server);
  tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                  asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                  asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
  boost::system::error_code error;
  tls.use_certificate_chain_file(files.cert_file.string(), error);
  // Skipped after a failed certificate load, so that `error` keeps the first failure.
  if (!error) tls.use_private_key_file(files.key_file.string(), asio::ssl::context::pem, error);
  if (error)
    throw std::runtime_error("cannot load the TLS certificate " + files.cert_file.string());
  return tls;
}

std::string address_of(const tcp::socket& socket) {
  boost::system::error_code error;
  auto address = socket.remote_endpoint(error).address();
  if (error) return {};
  // An IPv4 client on a dual-stack socket appears as a mapped IPv6 address. Reducing it to plain
  // IPv4 gives that client one key in the slot counts, whichever way it arrived.
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  return address.to_string();
}

}  // namespace

struct HttpServer::Impl {
  Impl(ServerHandlers handlers_in, ServerLimits limits_in)
      : handlers(std::move(handlers_in)),
        limits(limits_in),
        slots(limits.max_connections_per_address),
        workers(limits.worker_threads),
        io(static_cast<int>(limits.io_threads)) {}

  asio::awaitable<void> accept_connections() {
    const ConnectionContext context{handlers, limits, workers};
    for (;;) {
      boost::system::error_code error;
      // Each socket gets its own strand, so handlers of one connection never run at the same time
      // even with several io threads.
      tcp::socket socket = co_await acceptor.async_accept(
          asio::make_strand(io), asio::redirect_error(asio::use_awaitable, error));
      if (error) {
        // A closed acceptor ends the loop; other errors are retried after the pause.
        if (!acceptor.is_open()) co_return;
        // Out of descriptors, most likely: wait a little instead of spinning.
        asio::steady_timer pause(io, std::chrono::milliseconds(50));
        co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, error));
        continue;
      }
      socket.set_option(tcp::no_delay(true), error);
      std::string address = address_of(socket);
      // A refused client is closed without an answer, before any handshake or request is read.
      auto slot = slots.take(address);
      if (!slot) {
        socket.close(error);
        continue;
      }
      // Fetched before the calls below, because the socket is moved from within their arguments
      // and the order of evaluating arguments is unspecified.
      const auto executor = socket.get_executor();
      if (tls) {
        asio::co_spawn(executor,
                       serve_tls_connection(std::move(socket), *tls, context, std::move(*slot),
                                            std::move(address)),
                       asio::detached);
      } else {
        asio::co_spawn(executor,
                       serve_plain_connection(std::move(socket), context, std::move(*slot),
                                              std::move(address)),
                       asio::detached);
      }
    }
  }

  // Declared in the order they may be needed: connections parked in `io` hold slots and TLS
  // state and are destroyed with it, before those.
  // A context per extra host name, made on its first handshake and kept while its files stay
  // the same; SSL_set_SSL_CTX holds a reference for each connection using it.
  struct HostContext {
    std::filesystem::path cert_file;
    // Compared with the file's current time on each handshake that names the host, so a renewed
    // certificate is picked up without a restart.
    std::filesystem::file_time_type written;
    std::shared_ptr<asio::ssl::context> context;
  };

  // Returns null when there is no certificate for the host or it cannot be loaded; the caller then
  // stays with the main context. The chooser runs outside the lock, so with several io threads it
  // can be called concurrently.
  SSL_CTX* context_for_host(const std::string& host) {
    const auto files = certificate_for_host(host);
    if (!files) return nullptr;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(files->cert_file, error);
    if (error) return nullptr;
    const std::lock_guard lock(host_contexts_mutex);
    // Creates an empty entry for a new host; its null context leads to the build below.
    auto& entry = host_contexts[host];
    if (!entry.context || entry.cert_file != files->cert_file || entry.written != written) {
      try {
        entry = {files->cert_file, written,
                 std::make_shared<asio::ssl::context>(make_tls_context(*files))};
      } catch (const std::runtime_error&) {
        // Without this the empty or outdated entry would stay in the map after a failed load.
        host_contexts.erase(host);
        return nullptr;
      }
    }
    return entry.context->native_handle();
  }

  // Static because OpenSSL takes a plain function pointer; `arg` is the Impl registered in
  // set_certificate_for_host().
  static int choose_certificate(SSL* ssl, int* /*alert*/, void* arg) {
    const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    if (!name) return SSL_TLSEXT_ERR_OK;
    if (SSL_CTX* chosen = static_cast<Impl*>(arg)->context_for_host(name)) {
      SSL_set_SSL_CTX(ssl, chosen);
    }
    // Also returned when no context was found, so an unknown name continues with the main
    // certificate instead of failing the handshake.
    return SSL_TLSEXT_ERR_OK;
  }

  ServerHandlers handlers;
  // Must stay ahead of `slots`, `workers` and `io`, whose initialisers read it.
  ServerLimits limits;
  ConnectionSlots slots;
  CertificateForHost certificate_for_host;
  std::mutex host_contexts_mutex;
  std::map<std::string, HostContext> host_contexts;
  std::optional<asio::ssl::context> tls;
  asio::thread_pool workers;
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

HttpServer::HttpServer(ServerHandlers handlers, std::optional<TlsFiles> tls, ServerLimits limits)
    : impl_(std::make_unique<Impl>(std::move(handlers), limits)) {
  if (tls) impl_->tls.emplace(make_tls_context(*tls));
}

// stop() does not wait for the threads inside serve(), so the caller must have seen serve() return
// first.
HttpServer::~HttpServer() {
  stop();
  // Handlers still running finish before the connections that wait for them go away.
  impl_->workers.join();
}

int HttpServer::bind(const std::string& host, int port) {
  auto& acceptor = impl_->acceptor;
  try {
    tcp::resolver resolver(impl_->io);
    // Only the first resolved endpoint is used.
    const auto endpoint =
        resolver.resolve(host, std::to_string(port), tcp::resolver::passive)->endpoint();
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    // Read back from the socket because port 0 lets the system choose one; the caller then learns
    // the real number.
    return acceptor.local_endpoint().port();
  } catch (const boost::system::system_error&) {
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  }
}

void HttpServer::serve() {
  auto& io = impl_->io;
  // The acceptor must be listening by now: on a closed one the loop ends at its first error and
  // run() has nothing left to wait for.
  asio::co_spawn(io, impl_->accept_connections(), asio::detached);
  std::vector<std::thread> helpers;
  // Starts at 1 because the calling thread also runs `io`: with io_threads 4, three helpers are
  // started.
  for (std::size_t i = 1; i < impl_->limits.io_threads; ++i) {
    helpers.emplace_back([&io] { io.run(); });
  }
  io.run();
  for (auto& helper : helpers) helper.join();
}

void HttpServer::stop() {
  if (!impl_) return;
  asio::post(impl_->io, [impl = impl_.get()] {
    boost::system::error_code ignored;
    impl->acceptor.close(ignored);
  });
  // Makes each run() return once its current handler ends, without waiting for open connections;
  // their suspended coroutines remain until `io` is destroyed.
  impl_->io.stop();
}

bool HttpServer::secure() const { return impl_->tls.has_value(); }

void HttpServer::set_certificate_for_host(CertificateForHost choose) {
  // Without TLS there is no handshake to hook into, so the chooser is dropped.
  if (!impl_->tls) return;
  impl_->certificate_for_host = std::move(choose);
  SSL_CTX* main = impl_->tls->native_handle();
  SSL_CTX_set_tlsext_servername_callback(main, &Impl::choose_certificate);
  // The raw pointer stays valid because the context it is stored in belongs to the same Impl.
  SSL_CTX_set_tlsext_servername_arg(main, impl_.get());
}

}  // namespace vellumdesk::http
