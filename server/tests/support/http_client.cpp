/*
 * Gives tests an HTTP client at the level of bytes, over plain TCP or TLS, with a time limit on
 * each read and write. RawConnection starts asynchronous Asio operations and drives its own
 * io_context until they finish, so callers see blocking calls. on_stream() picks the TLS or the
 * plain stream, and run() applies the limit. The free functions beside it build request bytes and
 * unpack gzip bodies without a connection.
 */
#include "support/http_client.h"

#include <sys/socket.h>
#include <zlib.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace vellumdesk::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

// Throws a parse error when the body is not JSON, which includes the empty body of a Reply with
// status 0.
Json Reply::json() const { return Json::parse(body); }

std::string Reply::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

std::vector<std::string> Reply::headers_named(const std::string& name) const {
  std::vector<std::string> out;
  for (auto [it, end] = headers.equal_range(name); it != end; ++it) out.push_back(it->second);
  return out;
}

// Members are destroyed in reverse order, so the TLS stream goes before the socket it refers to,
// and the socket before its io_context.
struct RawConnection::Impl {
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_client};
  tcp::socket socket{io};
  std::unique_ptr<asio::ssl::stream<tcp::socket&>> secure;
  beast::flat_buffer buffer;
  std::chrono::milliseconds wait_limit;

  // Runs one asynchronous operation to its end or until `limit` passes (timed_out).
  template <class Start>
  boost::system::error_code run(Start start, std::chrono::milliseconds limit) {
    std::optional<boost::system::error_code> result;
    // The handler takes and drops further arguments, so the same code serves handshakes, reads and
    // writes. It holds a reference to result, so it must not outlive this call.
    start([&result](boost::system::error_code error, auto&&...) { result = error; });
    // An io_context that has run out of work stays stopped until restarted, and a second operation
    // would then never run.
    io.restart();
    io.run_for(limit);
    if (result) return *result;
    boost::system::error_code ignored;
    // Cancelling only queues the handler. The second run() lets it finish while result and the
    // caller's buffers still exist.
    socket.cancel(ignored);
    io.restart();
    io.run();
    return asio::error::timed_out;
  }

  // The operation must be a generic lambda: both branches are compiled, one with each stream type.
  template <class Operation>
  boost::system::error_code on_stream(Operation operation,
                                      std::optional<std::chrono::milliseconds> limit = {}) {
    return run(
        [&](auto handler) {
          if (secure) {
            operation(*secure, std::move(handler));
          } else {
            operation(socket, std::move(handler));
          }
        },
        limit.value_or(wait_limit));
  }
};

RawConnection::RawConnection(const Endpoint& endpoint, std::chrono::milliseconds wait_limit)
    : impl_(std::make_unique<Impl>()) {
  auto& self = *impl_;
  self.wait_limit = wait_limit;
  self.socket.open(tcp::v4());
  if (!endpoint.source_address.empty()) {
    // Port 0 leaves the choice of source port to the kernel; only the address is fixed.
    self.socket.bind(tcp::endpoint(asio::ip::make_address(endpoint.source_address), 0));
  }
  self.socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                    static_cast<unsigned short>(endpoint.port)));
  // Turns off Nagle's algorithm, so that small pieces written one after another are not held back
  // to be merged.
  self.socket.set_option(tcp::no_delay(true));
  if (endpoint.ca_file) {
    self.tls.load_verify_file(endpoint.ca_file->string());
    // The stream takes its settings from the context when it is created, so the authority and the
    // verify mode are set first.
    self.tls.set_verify_mode(asio::ssl::verify_peer);
    self.secure = std::make_unique<asio::ssl::stream<tcp::socket&>>(self.socket, self.tls);
    self.secure->set_verify_callback(asio::ssl::host_name_verification(endpoint.tls_host));
    SSL_set_tlsext_host_name(self.secure->native_handle(), endpoint.tls_host.c_str());
    const auto error = self.run(
        [&](auto handler) {
          self.secure->async_handshake(asio::ssl::stream_base::client, std::move(handler));
        },
        wait_limit);
    if (error) throw boost::system::system_error(error, "TLS handshake");
  }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
RawConnection::~RawConnection() = default;

bool RawConnection::write(std::string_view bytes) {
  return !impl_->on_stream([&](auto& stream, auto handler) {
    asio::async_write(stream, asio::buffer(bytes.data(), bytes.size()), std::move(handler));
  });
}

Reply RawConnection::read_reply(bool head_only) {
  Reply reply;
  bhttp::response_parser<bhttp::string_body> parser;
  // Lifts Beast's default size limit for response bodies.
  parser.body_limit(boost::none);
  // An answer to HEAD may carry a Content-Length with no body after it; without skip the parser
  // would wait for those bytes.
  parser.skip(head_only);
  // The buffer belongs to the connection: bytes read past the end of this answer stay there for
  // the next read_reply().
  const auto error = impl_->on_stream([&](auto& stream, auto handler) {
    bhttp::async_read(stream, impl_->buffer, parser, std::move(handler));
  });
  if (error) return reply;
  const auto& message = parser.get();
  reply.status = static_cast<int>(message.result_int());
  for (const auto& field : message) {
    reply.headers.emplace(std::string(field.name_string()), std::string(field.value()));
  }
  reply.body = message.body();
  return reply;
}

bool RawConnection::closed_within(std::chrono::milliseconds limit) {
  // One deadline covers all reads, so a server that keeps sending small pieces cannot stretch the
  // limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<char> scratch(64 * 1024);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const auto error = impl_->on_stream(
        [&](auto& stream, auto handler) {
          stream.async_read_some(asio::buffer(scratch), std::move(handler));
        },
        left);
    if (error == asio::error::timed_out) return false;
    // An error other than the timeout counts as closed, be it a clean end or a reset.
    if (error) return true;
  }
}

std::string request_bytes(const std::string& method, const std::string& target,
                          const http::Headers& headers, const std::string& body) {
  std::string out = method + " " + target + " HTTP/1.1\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  // A POST without a body still gets "Content-Length: 0", while a GET gets the header only if it
  // has a body.
  if (!body.empty() || (method != "GET" && method != "HEAD" && method != "OPTIONS")) {
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  out += "\r\n";
  out += body;
  return out;
}

std::string gunzip(const std::string& bytes) {
  z_stream stream{};
  // 15 is the largest window, and adding 16 makes zlib accept the gzip format alone.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return "<broken stream>";
  std::string out;
  char block[1 << 16];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  int result = Z_OK;
  // Input that stops early ends the loop too: with nothing left to read, inflate reports
  // Z_BUF_ERROR instead of Z_OK.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(block);
    stream.avail_out = sizeof block;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(block, sizeof block - stream.avail_out);
  }
  inflateEnd(&stream);
  // Bytes left after the end of the stream also make it broken, so a second gzip member is not
  // accepted.
  return result == Z_STREAM_END && stream.avail_in == 0 ? out : "<broken stream>";
}

}  // namespace vellumdesk::testing
