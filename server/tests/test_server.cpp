/*
 * Runs a PortalServer on a thread of the test process, over a temporary data directory, and talks
 * to it with httplib's TLS client. send(), post_large() and put_cut_off() each create a client for
 * a single request and turn its result into a Reply. get(), post() and latest_code() go through
 * send(), and sign_in() combines the last two to get a session token. The server reads its time
 * through a callback that adds offset_ to the system clock.
 */
#include "test_server.h"

#include <httplib.h>

#include <fstream>
#include <regex>
#include <stdexcept>

namespace vellumdesk::testing {

// Throws a parse error when the body is not JSON, as with the empty body of a request that got no
// answer.
Json Reply::json() const { return Json::parse(body); }

// A missing header and one with an empty value give the same result.
std::string Reply::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

// Collects the whole range of equal names, for headers that an answer may repeat, such as
// Set-Cookie.
std::vector<std::string> Reply::headers_named(const std::string& name) const {
  std::vector<std::string> out;
  for (auto [it, end] = headers.equal_range(name); it != end; ++it) out.push_back(it->second);
  return out;
}

std::string bearer(const std::string& token) { return "Bearer " + token; }

TestServer::TestServer() {
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/vellumdesk-server-test.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  data_dir_ = pattern;
  std::filesystem::create_directories(data_dir_ / "web" / "assets");
  std::ofstream(data_dir_ / "web" / "index.html") << "<!doctype html><title>Vellumdesk</title>";
  std::ofstream(data_dir_ / "web" / "assets" / "app.js") << "console.log('app');";

  ServerOptions options;
  options.data_dir = data_dir_ / "data";
  // The system picks a free port; client_for() asks the server for it afterwards.
  options.listen_port = 0;
  options.local = true;
  options.seed_demo = true;
  options.web_dir = data_dir_ / "web";
  // offset_ is read again on each call, so a change takes effect without a restart.
  options.clock = [this] { return system_now() + offset_.load(); };
  options.upload_cleanup_interval = std::chrono::milliseconds(50);
  server_ = std::make_unique<PortalServer>(options);
  // serve() gets its own thread so that the test can go on and send requests.
  thread_ = std::thread([this] { server_->serve(); });
}

// stop() comes first so that serve() can return and the join can end. The server object is
// destroyed only after its thread, and the directory is deleted once neither is left.
TestServer::~TestServer() {
  server_->stop();
  thread_.join();
  server_.reset();
  std::filesystem::remove_all(data_dir_);
}

std::string TestServer::origin(const std::string& label) const {
  return "https://" + label + "." + portal_domain();
}

namespace {

// Connects to the loopback address whatever host the request is for; the portal host is named in
// the Host header alone. The certificate is checked against the server's own authority file.
std::unique_ptr<httplib::SSLClient> client_for(const PortalServer& server) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.port());
  client->set_ca_cert_path(server.local_certificate()->ca_file.c_str());
  client->enable_server_certificate_verification(true);
  client->set_read_timeout(30);
  client->set_write_timeout(30);
  return client;
}

Reply to_reply(const httplib::Result& result) {
  Reply reply;
  // Without a response there is no status to copy, so the caller gets a Reply with its default
  // values.
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  for (const auto& [name, value] : result->headers) reply.headers.emplace(name, value);
  return reply;
}

}  // namespace

Reply TestServer::post_large(const std::string& path, std::size_t bytes, bool chunked,
                             const std::string& label) {
  auto client = client_for(*server_);
  httplib::Headers headers{{"Host", label + "." + portal_domain()}};
  const std::string block(64 * 1024, '{');
  if (chunked) {
    return to_reply(client->Post(
        path.c_str(), headers,
        [&, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
          if (sent >= bytes) {
            sink.done();
            return true;
          }
          // The last block is cut to the rest: 100000 bytes go out as 65536 and then 34464.
          const std::size_t n = std::min(block.size(), bytes - sent);
          sent += n;
          return sink.write(block.data(), n);
        },
        "application/json"));
  }
  return to_reply(client->Post(
      path.c_str(), headers, bytes,
      [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(block.data(), std::min({length, block.size(), bytes - offset}));
      },
      "application/json"));
}

// Declares one body length and stops before reaching it. With 50000 declared and 20000 to send,
// the calls write 16384 and 3616 bytes; the third starts at offset 20000 and returns false, which
// makes httplib give up the request.
Reply TestServer::put_cut_off(const std::string& path, std::size_t declared, std::size_t sent,
                              const std::string& content_type, const std::string& label) {
  auto client = client_for(*server_);
  httplib::Headers headers{{"Host", label + "." + portal_domain()}};
  const std::string block(16 * 1024, 'x');
  return to_reply(client->Put(
      path.c_str(), headers, declared,
      [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset >= sent) return false;  // the connection drops
        return sink.write(block.data(), std::min({length, block.size(), sent - offset}));
      },
      content_type.c_str()));
}

Reply TestServer::send(const Call& call) {
  auto client_owner = client_for(*server_);
  auto& client = *client_owner;

  // Host goes in before the caller's own headers.
  httplib::Headers headers{{"Host", call.host_label + "." + portal_domain()}};
  for (const auto& [name, value] : call.headers) headers.emplace(name, value);
  // Holds a place until one of the branches below assigns the real result.
  httplib::Result result{nullptr, httplib::Error::Unknown};
  if (call.method == "GET") {
    // GET, DELETE and OPTIONS send neither the body nor the content type of the call.
    result = client.Get(call.path.c_str(), headers);
  } else if (call.method == "POST") {
    result = client.Post(call.path.c_str(), headers, call.body, call.content_type.c_str());
  } else if (call.method == "PATCH") {
    result = client.Patch(call.path.c_str(), headers, call.body, call.content_type.c_str());
  } else if (call.method == "PUT") {
    result = client.Put(call.path.c_str(), headers, call.body, call.content_type.c_str());
  } else if (call.method == "DELETE") {
    result = client.Delete(call.path.c_str(), headers);
  } else if (call.method == "OPTIONS") {
    result = client.Options(call.path.c_str(), headers);
  } else {
    // A method without a branch, HEAD for instance, fails loudly here and does not come back as an
    // empty Reply.
    throw std::invalid_argument("unsupported method " + call.method);
  }
  return to_reply(result);
}

Reply TestServer::get(const std::string& path, const std::string& token, const std::string& label) {
  Call call{.method = "GET", .host_label = label, .path = path};
  // An empty token means an anonymous request, with no Authorization header at all.
  if (!token.empty()) call.headers.emplace("Authorization", bearer(token));
  return send(call);
}

Reply TestServer::post(const std::string& path, const Json& body, const std::string& token,
                       const std::string& label) {
  // The JSON is turned into text here; the content type is left at the default of Call.
  Call call{.method = "POST", .host_label = label, .path = path, .body = body.dump()};
  if (!token.empty()) call.headers.emplace("Authorization", bearer(token));
  return send(call);
}

std::string TestServer::latest_code(const std::string& email) {
  Call call{.path = "/dev/outbox"};
  call.headers.emplace("Accept", "application/json");
  const auto reply = send(call);
  // Returns the code from the first message in the list that is addressed to email and contains
  // one.
  for (const auto& message : reply.json()) {
    if (message["to"] == email) {
      std::smatch match;
      const std::string text = message["text"];
      // Exactly six digits count, so a longer number in the text is not mistaken for a code.
      if (std::regex_search(text, match, std::regex(R"(\b(\d{6})\b)"))) return match[1];
    }
  }
  throw std::runtime_error("no code was mailed to " + email);
}

std::string TestServer::sign_in(const std::string& email) {
  // This request has to succeed before latest_code() runs, as the code it reads is the one mailed
  // here.
  const auto sent =
      post("/api/auth/email-otp/send-verification-otp", {{"email", email}, {"type", "sign-in"}});
  if (sent.status != 200) throw std::runtime_error("sending a code failed: " + sent.body);
  const auto reply =
      post("/api/auth/sign-in/email-otp", {{"email", email}, {"otp", latest_code(email)}});
  if (reply.status != 200) throw std::runtime_error("sign-in failed: " + reply.body);
  // The session token arrives in a header and not in the body. It fits the token parameter of
  // get() and post(), which add the "Bearer " prefix themselves.
  return reply.header("set-auth-token");
}

}  // namespace vellumdesk::testing
