/*
 * Runs a PortalServer on a thread of the test process, over a temporary data directory, and sends
 * it requests through RawConnection. send() and post_large() each open a fresh TLS connection;
 * get(), post() and outbox() are built on send(). sign_in() chains them: it requests a code, finds
 * it in the outbox and trades it for a session token. The server's clock is the system time plus
 * offset_, which the test changes while the server runs.
 */
#include "support/test_server.h"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace vellumdesk::testing {

std::string bearer(const std::string& token) { return "Bearer " + token; }

// The web directory is filled before the server is created, so its files are there from the first
// request.
TestServer::TestServer(const Settings& settings) {
  char pattern[] = "/tmp/vellumdesk-server-test.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  data_dir_ = pattern;
  std::filesystem::create_directories(data_dir_ / "web" / "assets");
  std::ofstream(data_dir_ / "web" / "index.html") << "<!doctype html><title>Vellumdesk</title>";
  std::ofstream(data_dir_ / "web" / "assets" / "app.js") << "console.log('app');";

  ServerOptions options;
  options.data_dir = data_dir_ / "data";
  // With port 0 the system picks a free one; endpoint() asks the server which it got.
  options.listen_port = 0;
  options.local = true;
  options.seed_demo = true;
  options.web_dir = data_dir_ / "web";
  options.dns_server = settings.dns_server;
  // The server may call this from its own thread while the test moves the clock, which is why
  // offset_ is atomic.
  options.clock = [this] { return system_now() + offset_.load(); };
  options.upload_cleanup_interval = std::chrono::milliseconds(50);
  server_ = std::make_unique<PortalServer>(options);
  thread_ = std::thread([this] { server_->serve(); });
}

// The thread uses server_, so it is joined before the server is destroyed. The directory goes
// last, when the server no longer exists.
TestServer::~TestServer() {
  server_->stop();
  thread_.join();
  server_.reset();
  std::filesystem::remove_all(data_dir_);
}

std::string TestServer::origin(const std::string& label) const {
  return "https://" + label + "." + portal_domain();
}

// A certificate name has no port, so anything from the colon on is cut: "app.example.test:8443"
// becomes "app.example.test". Without a colon, find() gives npos and the whole name stays. The TLS
// name is that of "app" even when the Host header names another label.
Endpoint TestServer::endpoint(const std::string& source_address) const {
  return Endpoint{.port = server_->port(),
                  .ca_file = server_->local_certificate()->ca_file,
                  .tls_host = host("app").substr(0, host("app").find(':')),
                  .source_address = source_address};
}

Reply TestServer::post_large(const std::string& path, std::size_t bytes, bool chunked,
                             const std::string& label) {
  RawConnection connection(endpoint());
  std::string head = "POST " + path + " HTTP/1.1\r\nHost: " + host(label) +
                     "\r\nContent-Type: application/json\r\n";
  head += chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                  : "Content-Length: " + std::to_string(bytes) + "\r\n\r\n";
  if (!connection.write(head)) return {};
  const std::string block(64 * 1024, '{');
  std::string framed;
  for (std::size_t sent = 0; sent < bytes;) {
    // For 100000 bytes the pieces are 65536 and 34464 long.
    const std::size_t n = std::min(block.size(), bytes - sent);
    std::string_view piece(block.data(), n);
    if (chunked) {
      // A chunk starts with its length in hexadecimal, without counting the line break that
      // follows the data: 65536 gives "10000" and 34464 gives "86a0".
      char size_line[32];
      std::snprintf(size_line, sizeof size_line, "%zx\r\n", n);
      framed = size_line;
      framed.append(piece);
      framed += "\r\n";
      // piece now points into framed, which must stay unchanged until the write returns.
      piece = framed;
    }
    // The server may answer and close before the whole body is sent.
    if (!connection.write(piece)) break;
    sent += n;
  }
  // The chunk of size zero ends the body. The result is not checked, as the answer is read either
  // way.
  if (chunked) connection.write("0\r\n\r\n");
  return connection.read_reply();
}

Reply TestServer::send(const Call& call) {
  // A whole host name replaces the label, but the TLS name still comes from endpoint().
  http::Headers headers{{"Host", call.host.empty() ? host(call.host_label) : call.host}};
  const bool sends_body = call.method == "POST" || call.method == "PATCH" || call.method == "PUT";
  if (sends_body) headers.emplace("Content-Type", call.content_type);
  for (const auto& [name, value] : call.headers) headers.emplace(name, value);
  RawConnection connection(endpoint(call.source_address));
  // Even when the server stops reading early, its answer may be waiting.
  connection.write(request_bytes(call.method, call.path, headers, call.body));
  // The parser must know about HEAD, or it would wait for a body that does not come.
  return connection.read_reply(call.method == "HEAD");
}

Reply TestServer::get(const std::string& path, const std::string& token, const std::string& label) {
  Call call{.method = "GET", .host_label = label, .path = path};
  if (!token.empty()) call.headers.emplace("Authorization", bearer(token));
  return send(call);
}

Reply TestServer::post(const std::string& path, const Json& body, const std::string& token,
                       const std::string& label) {
  Call call{.method = "POST", .host_label = label, .path = path, .body = body.dump()};
  if (!token.empty()) call.headers.emplace("Authorization", bearer(token));
  return send(call);
}

Json TestServer::outbox() {
  Call call{.path = "/dev/outbox"};
  call.headers.emplace("Accept", "application/json");
  return send(call).json();
}

std::string TestServer::latest_code(const std::string& email) {
  // The outbox lists the newest message first, so the first match is the latest. Messages to the
  // address without a code are passed over.
  for (const auto& message : outbox()) {
    if (message["to"] == email) {
      std::smatch match;
      // match keeps iterators into this string, so it needs a name and has to live as long as
      // match.
      const std::string text = message["text"];
      // The word boundaries demand exactly six digits in a row: "123456." matches and "1234567"
      // does not.
      if (std::regex_search(text, match, std::regex(R"(\b(\d{6})\b)"))) return match[1];
    }
  }
  throw std::runtime_error("no code was mailed to " + email);
}

std::string TestServer::sign_in(const std::string& email) {
  // The code must be requested first, since latest_code() would otherwise find an older one or
  // throw.
  const auto sent =
      post("/api/auth/email-otp/send-verification-otp", {{"email", email}, {"type", "sign-in"}});
  if (sent.status != 200) throw std::runtime_error("sending a code failed: " + sent.body);
  const auto reply =
      post("/api/auth/sign-in/email-otp", {{"email", email}, {"otp", latest_code(email)}});
  if (reply.status != 200) throw std::runtime_error("sign-in failed: " + reply.body);
  return reply.header("set-auth-token");
}

}  // namespace vellumdesk::testing
