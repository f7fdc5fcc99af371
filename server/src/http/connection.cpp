#include "http/connection.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "http/file_range_body.h"
#include "http/request_target.h"
#include "http/tls_stream.h"

namespace vellumdesk::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using asio::awaitable;
using asio::use_awaitable;

// A streamed request body goes to its sink in pieces of this size: each piece is one trip to
// the workers.
constexpr std::size_t kStreamPieceBytes = 256 * 1024;
constexpr std::size_t kFirstReadBytes = 4096;
// How long a refused body is still read and thrown away, so that a client that sends its
// whole body before reading gets to see the answer.
constexpr std::chrono::seconds kLingerAfterRefusal{5};
constexpr std::chrono::seconds kTlsShutdownLimit{2};

// Runs blocking work (handlers, database, disk) on the worker pool and resumes the connection
// on its own executor with the result.
template <class Work>
awaitable<std::invoke_result_t<Work&>> on_worker(asio::thread_pool& workers, Work work) {
  using Result = std::invoke_result_t<Work&>;
  co_return co_await asio::co_spawn(
      workers, [&work]() -> awaitable<Result> { co_return work(); }, use_awaitable);
}

bool has_line_break(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

template <class Message>
void copy_headers(const Response& response, Message& out) {
  for (const auto& [name, value] : response.headers) {
    if (name.empty() || has_line_break(name) || has_line_break(value)) continue;
    const auto field = bhttp::string_to_field(name);
    if (field == bhttp::field::connection || field == bhttp::field::content_length ||
        field == bhttp::field::transfer_encoding) {
      continue;
    }
    out.insert(name, value);
  }
  if (!has_line_break(response.content_type)) {
    out.set(bhttp::field::content_type, response.content_type);
  }
}

// A request the parser could not read, as opposed to a connection that ended or timed out.
bool is_malformed(const boost::system::error_code& error) {
  return error.category() == bhttp::make_error_code(bhttp::error::bad_target).category() &&
         error != bhttp::error::end_of_stream && error != bhttp::error::partial_message;
}

// The TLS stream asks OpenSSL to free a connection's record buffers whenever they are empty: small
// idle connections, but two allocations per 16 KB record on a long transfer. While a large body
// moves the buffers are kept.
class KeptRecordBuffers {
 public:
  explicit KeptRecordBuffers(beast::tcp_stream&) {}
  explicit KeptRecordBuffers(TlsStream& stream) : ssl_(stream.native_handle()) {
    SSL_clear_mode(ssl_, SSL_MODE_RELEASE_BUFFERS);
  }
  ~KeptRecordBuffers() {
    if (ssl_) SSL_set_mode(ssl_, SSL_MODE_RELEASE_BUFFERS);
  }
  KeptRecordBuffers(const KeptRecordBuffers&) = delete;
  KeptRecordBuffers& operator=(const KeptRecordBuffers&) = delete;

 private:
  SSL* ssl_ = nullptr;
};

bool asks_to_close(const Response& response) {
  const auto connection = response.header("Connection");
  return connection && beast::iequals(*connection, "close");
}

template <class Stream>
class Connection {
 public:
  Connection(Stream& stream, ConnectionContext context, std::string remote_address, bool secure)
      : stream_(stream),
        context_(context),
        limits_(context.limits),
        remote_address_(std::move(remote_address)),
        secure_(secure) {}

  awaitable<void> serve() {
    bool first = true;
    for (;;) {
      if (!co_await await_request(first)) co_return;
      first = false;
      if (!co_await serve_one()) co_return;
    }
  }

 private:
  auto& socket_layer() { return beast::get_lowest_layer(stream_); }

  // Waits for the first bytes of the next request: up to the idle limit between requests.
  awaitable<bool> await_request(bool first) {
    if (buffer_.size() > 0) co_return true;
    socket_layer().expires_after(first ? limits_.request_head_deadline : limits_.keep_alive_idle);
    beast::error_code error;
    const std::size_t read = co_await stream_.async_read_some(
        buffer_.prepare(kFirstReadBytes), asio::redirect_error(use_awaitable, error));
    if (error) co_return false;
    buffer_.commit(read);
    co_return true;
  }

  Request new_request() const {
    Request request;
    request.remote_address = remote_address_;
    request.secure = secure_;
    return request;
  }

  // Serves one request; false when the connection must close afterwards.
  awaitable<bool> serve_one() {
    beast::error_code error;
    bhttp::request_parser<bhttp::empty_body> head;
    head.header_limit(static_cast<std::uint32_t>(limits_.max_header_bytes));
    head.body_limit(boost::none);  // each route's own limit is checked below
    socket_layer().expires_after(limits_.request_head_deadline);
    co_await bhttp::async_read_header(stream_, buffer_, head,
                                      asio::redirect_error(use_awaitable, error));
    Request request = new_request();
    if (error) {
      if (error == bhttp::error::header_limit) {
        co_await refuse(request, 431);
      } else if (is_malformed(error)) {
        co_await refuse(request, 400);
      }
      co_return false;
    }

    const auto& fields = head.get();
    request.method = std::string(fields.method_string());
    const auto target = fields.target();
    const bool target_ok = read_request_target({target.data(), target.size()}, request);
    std::size_t header_count = 0;
    for (const auto& field : fields) {
      ++header_count;
      request.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    }
    if (!target_ok) co_return co_await refuse(request, 400);
    if (header_count > limits_.max_header_count) co_return co_await refuse(request, 431);
    const unsigned version = fields.version();
    const bool keep_alive = fields.keep_alive();
    const bool has_body = !head.is_done();

    // Planning and, for a request without a body, handling.
    struct FirstStep {
      BodyPlan plan;
      std::optional<Response> response;
    };
    const auto first_step = [&] {
      FirstStep result;
      try {
        if (context_.handlers.plan_body) {
          result.plan = context_.handlers.plan_body(request);
        }
        if (!has_body && !result.plan.sink && !result.plan.answer) {
          result.response = context_.handlers.handle(request);
        }
      } catch (const std::exception&) {
        result.plan = {};
        result.response = context_.handlers.transport_error(request, 500);
      }
      return result;
    };
    // A read without a body is handled right here: most are short, and two thread switches
    // would cost more than the handler itself. The I/O threads are several, so one slow read
    // does not hold up the other connections. Bodies and changes go to the workers, where a
    // slow disk or a write waiting for the database's lock holds no I/O thread.
    const bool is_read = request.method == "GET" || request.method == "HEAD";
    FirstStep step;
    if (has_body || !is_read) {
      step = co_await on_worker(context_.workers, first_step);
    } else {
      step = first_step();
    }
    if (step.response) {
      co_return co_await respond(request, *step.response, version, keep_alive);
    }
    if (step.plan.answer) {
      co_return co_await respond(request, *step.plan.answer, version, keep_alive && !has_body) &&
          !has_body;
    }

    const std::size_t limit = step.plan.limit.value_or(limits_.max_body_bytes);
    const auto declared = head.content_length();
    const bool declared_too_large = declared && *declared > limit;
    if (!declared_too_large && has_body && fields[bhttp::field::expect] == "100-continue") {
      bhttp::response<bhttp::empty_body> go_on{bhttp::status::continue_, version};
      co_await bhttp::async_write(stream_, go_on, asio::redirect_error(use_awaitable, error));
      if (error) co_return false;
    }

    if (step.plan.sink) {
      co_return co_await stream_body(head, request, *step.plan.sink, limit, declared_too_large,
                                     version, keep_alive);
    }
    if (declared_too_large) co_return co_await refuse(request, 413);

    bhttp::request_parser<bhttp::string_body> parser{std::move(head)};
    parser.body_limit(limit);
    socket_layer().expires_after(limits_.body_deadline);
    co_await bhttp::async_read(stream_, buffer_, parser,
                               asio::redirect_error(use_awaitable, error));
    if (error == bhttp::error::body_limit) co_return co_await refuse(request, 413);
    if (is_malformed(error)) co_return co_await refuse(request, 400);
    if (error) co_return false;
    request.body = std::move(parser.get().body());
    Response response =
        co_await on_worker(context_.workers, [&] { return context_.handlers.handle(request); });
    co_return co_await respond(request, response, version, keep_alive);
  }

  awaitable<bool> stream_body(bhttp::request_parser<bhttp::empty_body>& head, Request& request,
                              BodySink& sink, std::size_t limit, bool declared_too_large,
                              unsigned version, bool keep_alive) {
    BodyEnd end = declared_too_large ? BodyEnd::too_large : BodyEnd::complete;
    if (!declared_too_large) end = co_await read_into_sink(head, sink, limit);
    Response response = co_await on_worker(context_.workers, [&] {
      try {
        return sink.finish(request, end);
      } catch (const std::exception&) {
        return context_.handlers.transport_error(request, 500);
      }
    });
    if (end == BodyEnd::cut_off) co_return false;
    if (end == BodyEnd::complete)
      co_return co_await respond(request, response, version, keep_alive);
    if (end == BodyEnd::too_large && response.status < 400) response.status = 413;
    co_await respond(request, response, version, false);
    co_await linger();
    co_return false;
  }

  awaitable<BodyEnd> read_into_sink(bhttp::request_parser<bhttp::empty_body>& head, BodySink& sink,
                                    std::size_t limit) {
    const KeptRecordBuffers kept(stream_);
    std::optional<BodyEnd> end;
    if (const auto length = head.content_length(); length && !head.chunked()) {
      end = co_await watched(pump_sized_body(*length, sink));
    } else {
      bhttp::request_parser<bhttp::buffer_body> parser{std::move(head)};
      parser.body_limit(limit);
      end = co_await watched(pump_body(parser, sink));
    }
    co_return end.value_or(BodyEnd::cut_off);
  }

  // Hands a piece to the sink on a worker; false when the sink refused it.
  awaitable<bool> to_sink(BodySink& sink, std::string_view piece) {
    const bool taken = co_await on_worker(context_.workers, [&] {
      try {
        return sink.write(piece);
      } catch (const std::exception&) {
        return false;
      }
    });
    ++progress_;
    co_return taken;
  }

  // A body of known length (already checked against the limit) needs no parser: it is read
  // straight into the piece, whole socket reads at a time, after what came with the head.
  awaitable<BodyEnd> pump_sized_body(std::uint64_t length, BodySink& sink) {
    std::vector<char> piece(
        static_cast<std::size_t>(std::min<std::uint64_t>(length, kStreamPieceBytes)));
    std::uint64_t left = length;
    while (left > 0) {
      const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
      std::size_t filled = asio::buffer_copy(asio::buffer(piece.data(), room), buffer_.data());
      buffer_.consume(filled);
      while (filled < room) {
        beast::error_code error;
        const std::size_t read =
            co_await stream_.async_read_some(asio::buffer(piece.data() + filled, room - filled),
                                             asio::redirect_error(use_awaitable, error));
        if (error) co_return BodyEnd::cut_off;
        filled += read;
        progress_ += read;
      }
      if (!co_await to_sink(sink, {piece.data(), filled})) co_return BodyEnd::refused;
      left -= filled;
    }
    co_return BodyEnd::complete;
  }

  awaitable<BodyEnd> pump_body(bhttp::request_parser<bhttp::buffer_body>& parser, BodySink& sink) {
    std::vector<char> piece(kStreamPieceBytes);
    std::size_t filled = 0;
    for (;;) {
      const bool done = parser.is_done();
      if (filled > 0 && (done || filled == piece.size())) {
        if (!co_await to_sink(sink, {piece.data(), filled})) co_return BodyEnd::refused;
        filled = 0;
      }
      if (done) co_return BodyEnd::complete;
      auto& body = parser.get().body();
      body.data = piece.data() + filled;
      body.size = piece.size() - filled;
      beast::error_code error;
      const std::size_t read = co_await bhttp::async_read_some(
          stream_, buffer_, parser, asio::redirect_error(use_awaitable, error));
      progress_ += read;
      filled = piece.size() - body.size;
      if (error == bhttp::error::need_buffer) continue;
      if (error == bhttp::error::body_limit) co_return BodyEnd::too_large;
      if (error) co_return BodyEnd::cut_off;
    }
  }

  // Runs a long transfer with one deadline for lack of progress (limits_.transfer_stall) instead
  // of a timer per socket operation: a TLS stream makes one operation per 16 KB record. Nothing
  // when the deadline passed and the connection was closed.
  template <class Result>
  awaitable<std::optional<Result>> watched(awaitable<Result> transfer) {
    using namespace asio::experimental::awaitable_operators;
    socket_layer().expires_never();
    auto outcome = co_await (std::move(transfer) || watch_progress());
    if (outcome.index() == 0) co_return std::get<0>(std::move(outcome));
    co_return std::nullopt;
  }

  // Closes the connection once progress_ has stood still for the stall limit; ends quietly when
  // cancelled because the transfer finished.
  awaitable<void> watch_progress() {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const auto check_every = std::min<std::chrono::milliseconds>(
        std::chrono::seconds(1), std::max<std::chrono::milliseconds>(std::chrono::milliseconds(10),
                                                                     limits_.transfer_stall / 4));
    auto seen = progress_;
    auto still_since = std::chrono::steady_clock::now();
    for (;;) {
      timer.expires_after(check_every);
      beast::error_code error;
      co_await timer.async_wait(asio::redirect_error(use_awaitable, error));
      if (error) co_return;
      const auto now = std::chrono::steady_clock::now();
      if (progress_ != seen) {
        seen = progress_;
        still_since = now;
      } else if (now - still_since >= limits_.transfer_stall) {
        socket_layer().close();
        co_return;
      }
    }
  }

  // Answers a request the transport will not pass on, then closes. Always false.
  awaitable<bool> refuse(Request& request, int status) {
    Response response;
    try {
      response = context_.handlers.transport_error(request, status);
    } catch (const std::exception&) {
      response.status = status;
      response.content_type = "text/plain; charset=utf-8";
    }
    co_await respond(request, response, 11, false);
    co_await linger();
    co_return false;
  }

  // Reads and drops what the client still sends, for a short while, before the close.
  awaitable<void> linger() {
    beast::error_code error;
    socket_layer().expires_after(kLingerAfterRefusal);
    std::vector<char> scratch(64 * 1024);
    while (!error) {
      co_await stream_.async_read_some(asio::buffer(scratch),
                                       asio::redirect_error(use_awaitable, error));
    }
  }

  // Writes the answer; true when the connection may carry another request.
  awaitable<bool> respond(const Request& request, const Response& response, unsigned version,
                          bool keep_alive) {
    const bool keep = keep_alive && !asks_to_close(response);
    const bool head_only = request.method == "HEAD";
    if (response.file && !head_only) {
      const KeptRecordBuffers kept(stream_);
      bhttp::response<FileRangeBody> out{static_cast<bhttp::status>(response.status), version};
      copy_headers(response, out);
      out.body() = *response.file;
      out.keep_alive(keep);
      out.prepare_payload();
      const auto sent = co_await watched(send(out, false));
      co_return sent.value_or(false) && keep;
    }
    if (head_only) {
      bhttp::response<bhttp::empty_body> out{static_cast<bhttp::status>(response.status), version};
      copy_headers(response, out);
      out.keep_alive(keep);
      out.content_length(response.file ? response.file->length : response.body.size());
      co_return co_await write(out) && keep;
    }
    bhttp::response<bhttp::string_body> out{static_cast<bhttp::status>(response.status), version};
    copy_headers(response, out);
    out.body() = response.body;
    out.keep_alive(keep);
    out.prepare_payload();
    co_return co_await write(out) && keep;
  }

  template <class Message>
  awaitable<bool> write(Message& message) {
    return send(message, true);
  }

  // With `deadline_per_write`, each write must progress within the stall limit; without, the
  // caller watches the whole (see watched()).
  template <class Message>
  awaitable<bool> send(Message& message, bool deadline_per_write) {
    bhttp::serializer<false, typename Message::body_type> serializer{message};
    beast::error_code error;
    while (!serializer.is_done()) {
      if (deadline_per_write) socket_layer().expires_after(limits_.transfer_stall);
      progress_ += co_await bhttp::async_write_some(stream_, serializer,
                                                    asio::redirect_error(use_awaitable, error));
      if (error) co_return false;
    }
    co_return true;
  }

  Stream& stream_;
  ConnectionContext context_;
  const ServerLimits& limits_;
  std::string remote_address_;
  bool secure_;
  beast::flat_buffer buffer_;
  std::uint64_t progress_ = 0;  // bytes moved and pieces stored, for the stall watch
};

void report(const std::exception& error) {
  std::fprintf(stderr, "error: connection: %s\n", error.what());
}

}  // namespace

// `slot` is held, not used: the connection counts against the limit until it ends.
awaitable<void> serve_plain_connection(asio::ip::tcp::socket socket, ConnectionContext context,
                                       [[maybe_unused]] ConnectionSlots::Slot slot,
                                       std::string remote_address) {
  beast::tcp_stream stream(std::move(socket));
  try {
    Connection<beast::tcp_stream> connection(stream, context, std::move(remote_address), false);
    co_await connection.serve();
  } catch (const std::exception& error) {
    report(error);
  }
  beast::error_code ignored;
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
}

awaitable<void> serve_tls_connection(asio::ip::tcp::socket socket, asio::ssl::context& tls,
                                     ConnectionContext context,
                                     [[maybe_unused]] ConnectionSlots::Slot slot,
                                     std::string remote_address) {
  try {
    TlsStream stream(beast::tcp_stream(std::move(socket)), tls.native_handle());
    beast::error_code error;
    beast::get_lowest_layer(stream).expires_after(context.limits.tls_handshake_deadline);
    co_await stream.async_handshake(asio::redirect_error(use_awaitable, error));
    if (error) co_return;
    Connection<TlsStream> connection(stream, context, std::move(remote_address), true);
    co_await connection.serve();
    beast::get_lowest_layer(stream).expires_after(kTlsShutdownLimit);
    co_await stream.async_shutdown(asio::redirect_error(use_awaitable, error));
  } catch (const std::exception& error) {
    report(error);
  }
}

}  // namespace vellumdesk::http
