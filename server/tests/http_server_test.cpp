/*
 * Runs the HTTP server in a thread of its own on a local port and talks to it through raw
 * connections, so that tests control the exact bytes, pauses and closes. The fixture's handlers
 * send a request either to a sink that streams into a shared log or to a plain handler that
 * answers from memory or from a file. Server threads fill the log while the test thread waits on
 * it, so its mutex and condition variable tie the two together. Tests that need other deadlines
 * call stop and then start again. The whole suite runs once over plain HTTP and once over TLS.
 */
#include "http/http_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "http/file_response.h"
#include "support/http_client.h"
#include "tls/local_authority.h"

namespace vellumdesk::testing {
namespace {

using namespace std::chrono_literals;

// Ten times the server's general body limit set in start, so an accepted upload of this size shows
// that the route's own limit counts.
constexpr std::size_t kUploadLimit = 1000;
constexpr std::size_t kLargeUploadLimit = 8 * 1024 * 1024;

// Bytes that never repeat within a TLS record or a transfer piece, so that a piece lost,
// doubled or reordered shows.
std::string patterned(std::size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The same seed gives the
  // same bytes, so a failure can be repeated.
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    // Takes the top eight bits, because the low bits of such a generator repeat after a short
    // cycle.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Keeps what a streamed route received and how its body ended.
struct UploadLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::string received;
  // Empty until the sink's finish has run, which is what waiting tests look for. It has to be
  // reset before the next upload, or the wait would return at once with the old result.
  std::optional<http::BodyEnd> end;
  bool refuse_writes = false;

  bool wait_for_end(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    // The condition is tested before sleeping, so an end reported before the test began to wait is
    // not missed. False means that the time ran out.
    return changed.wait_for(lock, limit, [this] { return end.has_value(); });
  }
};

// Keeps a handler waiting until the test lets it go.
struct HeldHandler {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  // Does not go back to false: once released, later requests to the route pass straight through.
  bool released = false;

  void wait_until_released() {
    std::unique_lock lock(mutex);
    // Set under the lock and announced before the wait, so the test can tell that a worker is
    // really occupied.
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
  }
  bool wait_until_entered(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [this] { return entered; });
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    changed.notify_all();
  }
};

// Turns the server's body callbacks into entries in the log. The server calls write for pieces and
// finish for the outcome, on its own threads, so both take the log's lock. The log is held by
// reference and has to outlive the sink; the fixture sees to that by stopping the server before it
// goes away.
class RecordingSink : public http::BodySink {
 public:
  explicit RecordingSink(UploadLog& log) : log_(log) {}
  bool write(std::string_view piece) override {
    std::lock_guard lock(log_.mutex);
    // Returning false tells the server to stop; finish then gets BodyEnd::refused and answers 507.
    if (log_.refuse_writes) return false;
    log_.received.append(piece);
    return true;
  }
  http::Response finish(http::Request&, http::BodyEnd end) override {
    http::Response response;
    {
      std::lock_guard lock(log_.mutex);
      log_.end = end;
      // 201 is also returned for too_large and cut_off. The tests expect 413 for a body over the
      // limit, so this response is not what the client gets in that case.
      response.status = end == http::BodyEnd::refused ? 507 : 201;
      response.body = std::to_string(log_.received.size());
    }
    // Notified after the lock is released, so the woken test does not run straight into it.
    log_.changed.notify_all();
    return response;
  }

 private:
  UploadLog& log_;
};

// A transport with small limits and short deadlines, serving plain HTTP or TLS (the test's
// parameter) with a few routes: /upload streams into an UploadLog, /file answers with a file,
// /refused answers before the body, /held waits for the test to release it, anything else
// echoes the body's size.
class HttpServerTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vellumdesk-http-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    std::ofstream(directory_ / "digits.txt") << "0123456789";
    // Made once per test and kept through a restart of the server. The name has to match tls_host
    // in endpoint.
    if (GetParam()) certificate_ = tls::ensure_local_certificate(directory_ / "tls", "localhost");
    start({});
  }

  // The order matters. A handler still waiting in /held would keep stop from finishing, so it is
  // released first, and the directory goes last, when the server no longer reads from it.
  void TearDown() override {
    hold_.release();
    stop();
    std::filesystem::remove_all(directory_);
  }

  // The values set here overwrite the caller's, so a test can choose only the other limits, such
  // as deadlines or connections per address.
  void start(http::ServerLimits limits) {
    limits.max_header_bytes = 2048;
    limits.max_header_count = 20;
    limits.max_body_bytes = 100;
    limits.io_threads = 2;
    // Two workers, so one can be stuck in /held while the other goes on serving.
    limits.worker_threads = 2;
    http::ServerHandlers handlers{
        .handle =
            [this](http::Request& request) {
              // After the release the request falls through to the echo answer below.
              if (request.path == "/held") hold_.wait_until_released();
              if (request.path == "/file") {
                return *http::file_response(directory_ / "digits.txt", "text/plain", request);
              }
              // large.bin is not made in SetUp; the test writes it before asking for this route.
              if (request.path == "/large-file") {
                return *http::file_response(directory_ / "large.bin", "text/plain", request);
              }
              http::Response response;
              response.content_type = "text/plain";
              response.body = request.method + " " + std::to_string(request.body.size());
              return response;
            },
        .transport_error =
            [](http::Request&, int status) {
              // Puts the status into the body of refusals that the server decides on itself.
              http::Response response;
              response.status = status;
              response.body = "refused " + std::to_string(status);
              return response;
            },
        .plan_body =
            [this](http::Request& head) {
              http::BodyPlan plan;
              // Decides from the head, before the body is read. A path not named here gets an
              // empty plan, which leaves the server's general limit of 100 bytes in force.
              if (head.path == "/upload" || head.path == "/large-upload") {
                plan.limit = head.path == "/upload" ? kUploadLimit : kLargeUploadLimit;
                plan.sink = std::make_unique<RecordingSink>(log_);
              } else if (head.path == "/refused") {
                plan.answer = http::Response{.status = 403, .body = "no"};
              }
              return plan;
            },
    };
    std::optional<http::TlsFiles> tls;
    // Without a certificate the optional stays empty and the server speaks plain HTTP.
    if (certificate_) tls = http::TlsFiles{certificate_->cert_file, certificate_->key_file};
    server_ = std::make_unique<http::HttpServer>(std::move(handlers), tls, limits);
    // Port 0 lets the system choose a free port, which bind returns. Binding before the thread
    // starts means that port_ is known when start returns.
    port_ = server_->bind("127.0.0.1", 0);
    thread_ = std::thread([this] { server_->serve(); });
  }

  // serve has to return before the server is destroyed, so the thread is joined in between. The
  // join also leaves thread_ free for another start: assigning to a thread that is still joinable
  // would end the program.
  void stop() {
    server_->stop();
    thread_.join();
    server_.reset();
  }

  Endpoint endpoint(const std::string& source = "") const {
    // Another loopback source address makes a connection count as coming from a different client.
    Endpoint endpoint{.port = port_, .source_address = source};
    if (certificate_) {
      endpoint.ca_file = certificate_->ca_file;
      endpoint.tls_host = "localhost";
    }
    return endpoint;
  }

  // Uses a new connection per call and closes it on return. The result of write is not looked at,
  // since a server that refuses early may stop reading before everything is sent; the reply is
  // what counts.
  Reply exchange(const std::string& bytes) {
    RawConnection connection(endpoint());
    connection.write(bytes);
    return connection.read_reply();
  }

  std::filesystem::path directory_;
  std::optional<tls::LocalCertificate> certificate_;
  UploadLog log_;
  HeldHandler hold_;
  std::unique_ptr<http::HttpServer> server_;
  std::thread thread_;
  int port_ = 0;
};

std::string chunked(const std::string& body, std::size_t piece) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    const auto part = body.substr(at, piece);
    char size_line[32];
    std::snprintf(size_line, sizeof size_line, "%zx\r\n", part.size());
    out += size_line + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

// The length is ignored for a chunked body, whose size the server learns only as it arrives.
std::string upload_head(bool is_chunked, std::size_t length) {
  return std::string("POST /upload HTTP/1.1\r\nHost: x\r\n") +
         (is_chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                     : "Content-Length: " + std::to_string(length) + "\r\n\r\n");
}

TEST_P(HttpServerTest, StreamedBodiesReachTheSinkUpToTheirOwnLimit) {
  struct Case {
    const char* name;
    bool is_chunked;
    std::size_t bytes;
    int status;
    http::BodyEnd end;
    std::size_t received;
  };
  const Case cases[] = {
      {"exactly the limit, with a length", false, kUploadLimit, 201, http::BodyEnd::complete,
       kUploadLimit},
      {"exactly the limit, chunked", true, kUploadLimit, 201, http::BodyEnd::complete,
       kUploadLimit},
      {"an empty body", false, 0, 201, http::BodyEnd::complete, 0},
      {"one byte more, with a length: refused before reading", false, kUploadLimit + 1, 413,
       http::BodyEnd::too_large, 0},
      {"one byte more, chunked", true, kUploadLimit + 1, 413, http::BodyEnd::too_large, 0},
  };
  for (const auto& c : cases) {
    // The log can be cleared here because the case before has waited for its upload to end.
    log_.received.clear();
    log_.end.reset();
    std::string body(c.bytes, 'u');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    const auto reply =
        exchange(upload_head(c.is_chunked, c.bytes) + (c.is_chunked ? chunked(body, 333) : body));
    EXPECT_EQ(reply.status, c.status) << c.name;
    ASSERT_TRUE(log_.wait_for_end(5s)) << c.name;
    EXPECT_EQ(*log_.end, c.end) << c.name;
    if (c.end == http::BodyEnd::complete) {
      EXPECT_EQ(log_.received, body) << c.name;
    } else {
      // In chunks of 333, a body of 1001 bytes passes the limit only in its last chunk of 2.
      // Earlier bytes may already have reached the sink, so just the upper bound is checked.
      EXPECT_LE(log_.received.size(), kUploadLimit) << c.name;
    }
  }
  // Other routes keep the server's own limit.
  EXPECT_EQ(exchange("POST /other HTTP/1.1\r\nHost: x\r\nContent-Length: 101\r\n\r\n" +
                     std::string(101, 'x'))
                .status,
            413);
}

// Sizes around a TLS record (16 KB), a transfer piece (256 KB) and a few pieces, in both
// directions; bodies with a length and chunked.
TEST_P(HttpServerTest, LargeBodiesAndFilesArriveWholeAcrossRecordAndPieceBoundaries) {
  // One below, at and one above 16,384 and 262,144. The last size is 12 pieces of 262,144 bytes
  // plus 7, so the final piece is nearly empty.
  const std::size_t sizes[] = {1, 16'383, 16'384, 16'385, 262'143, 262'144, 262'145, 3'145'735};
  for (const std::size_t size : sizes) {
    const std::string bytes = patterned(size, static_cast<unsigned>(size));
    for (const bool is_chunked : {false, true}) {
      const std::string name = std::to_string(size) + (is_chunked ? " chunked" : " sized");
      log_.received.clear();
      log_.end.reset();
      std::string head = upload_head(is_chunked, size);
      // The first "/upload" in the head is the path, and 7 is its length.
      head.replace(head.find("/upload"), 7, "/large-upload");
      // Chunks of 100,000 bytes line up with neither boundary, so chunk ends fall inside records
      // and pieces.
      const auto reply = exchange(head + (is_chunked ? chunked(bytes, 100'000) : bytes));
      EXPECT_EQ(reply.status, 201) << name;
      ASSERT_TRUE(log_.wait_for_end(10s)) << name;
      EXPECT_EQ(*log_.end, http::BodyEnd::complete) << name;
      EXPECT_TRUE(log_.received == bytes) << name << ": " << log_.received.size() << " bytes";
    }

    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before it is requested.
    std::ofstream(directory_ / "large.bin", std::ios::binary) << bytes;
    const auto whole = exchange("GET /large-file HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(whole.status, 200) << size;
    EXPECT_TRUE(whole.body == bytes) << size << ": " << whole.body.size() << " bytes";
    // A third of the way in, which for 16,384 is offset 5461. For a size of 1 it is offset 0, and
    // the answer is still 206 although it holds the whole file.
    const std::size_t first = size / 3;
    const auto part =
        exchange("GET /large-file HTTP/1.1\r\nHost: x\r\nRange: bytes=" + std::to_string(first) +
                 "-\r\n\r\n");
    EXPECT_EQ(part.status, 206) << size;
    EXPECT_TRUE(part.body == bytes.substr(first)) << size << ": " << part.body.size() << " bytes";
  }
}

// The next request may follow a body at once, in the same packets: reading the body straight
// into its pieces must stop at its end.
TEST_P(HttpServerTest, ARequestRightBehindALargeBodyIsServedToo) {
  // Ten bytes can arrive together with the head, while 300,000 need more than one piece of
  // 262,144.
  for (const std::size_t size : {std::size_t{10}, std::size_t{300'000}}) {
    log_.received.clear();
    log_.end.reset();
    const std::string bytes = patterned(size);
    RawConnection connection(endpoint());
    std::string head = upload_head(false, size);
    head.replace(head.find("/upload"), 7, "/large-upload");
    // Both requests go out in one write, so the second may already be in the server's buffer while
    // it reads the first body.
    ASSERT_TRUE(connection.write(head + bytes +
                                 "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"));
    const auto stored = connection.read_reply();
    EXPECT_EQ(stored.status, 201) << size;
    EXPECT_EQ(stored.body, std::to_string(size));
    const auto next = connection.read_reply();
    EXPECT_EQ(next.status, 200) << size;
    EXPECT_EQ(next.body, "POST 3") << size;
    // Equality also shows that nothing of the second request ended up in the first body.
    EXPECT_TRUE(log_.received == bytes) << size;
  }
}

TEST_P(HttpServerTest, ACutOffUploadIsReportedToItsSink) {
  {
    RawConnection connection(endpoint());
    // Announces 1000 bytes, sends 10 and closes the connection at the end of the block.
    connection.write(upload_head(false, kUploadLimit) + std::string(10, 'x'));
  }
  ASSERT_TRUE(log_.wait_for_end(5s));
  EXPECT_EQ(*log_.end, http::BodyEnd::cut_off);
}

TEST_P(HttpServerTest, AStreamedUploadIsCutOffWhenItStopsMovingNotWhenItIsSlow) {
  // The limits are fixed when the server is made, so a shorter one needs a new server.
  stop();
  start({.transfer_stall = 300ms});

  // Slow but steady: a piece every 100 ms for a second, three times the stall limit.
  RawConnection steady(endpoint());
  steady.write(upload_head(false, 100));
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(steady.write(std::string(10, 's'))) << i;
  }
  const auto reply = steady.read_reply();
  EXPECT_EQ(reply.status, 201);
  EXPECT_EQ(reply.body, "100");
  ASSERT_TRUE(log_.wait_for_end(5s));
  EXPECT_EQ(*log_.end, http::BodyEnd::complete);

  log_.received.clear();
  log_.end.reset();
  RawConnection stalled(endpoint());
  // Ten of the 100 announced bytes, then silence. The connection stays open on this side, so it is
  // the server that has to end it.
  stalled.write(upload_head(false, 100) + std::string(10, 'x'));
  EXPECT_TRUE(stalled.closed_within(3s));
  ASSERT_TRUE(log_.wait_for_end(5s));
  EXPECT_EQ(*log_.end, http::BodyEnd::cut_off);
}

TEST_P(HttpServerTest, ASinkThatStopsAnswersAndTheRouteCanRefuseBeforeTheBody) {
  // Set before any request is sent, so no server thread is reading it yet.
  log_.refuse_writes = true;
  const auto refused = exchange(upload_head(false, 10) + std::string(10, 'x'));
  EXPECT_EQ(refused.status, 507);
  ASSERT_TRUE(log_.wait_for_end(5s));
  EXPECT_EQ(*log_.end, http::BodyEnd::refused);

  // The announced 5 bytes are not sent, so an answer shows that the route did not wait for them.
  const auto early = exchange("POST /refused HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n");
  EXPECT_EQ(early.status, 403);
  EXPECT_EQ(early.body, "no");
}

TEST_P(HttpServerTest, FilesAreSentWholeOrByRange) {
  struct Case {
    const char* range;  // nullptr: no Range header
    int status;
    const char* body;
    const char* content_range;
  };
  // The file has offsets 0 to 9. An end beyond the file is cut to 9, and a suffix longer than the
  // file means all of it, still as 206. A start at 10 or a suffix of 0 selects nothing and gives
  // 416. Ranges that are not understood fall back to the whole file with 200.
  const Case cases[] = {
      {nullptr, 200, "0123456789", ""},
      {"bytes=2-4", 206, "234", "bytes 2-4/10"},
      {"bytes=7-", 206, "789", "bytes 7-9/10"},
      {"bytes=-3", 206, "789", "bytes 7-9/10"},
      {"bytes=5-100", 206, "56789", "bytes 5-9/10"},
      {"bytes=-100", 206, "0123456789", "bytes 0-9/10"},
      {"bytes=10-", 416, "", "bytes */10"},
      {"bytes=-0", 416, "", "bytes */10"},
      {"bytes=4-2", 200, "0123456789", ""},      // malformed: ignored
      {"bytes=0-1,4-5", 200, "0123456789", ""},  // several ranges: the whole file
      {"items=0-1", 200, "0123456789", ""},
  };
  for (const auto& c : cases) {
    std::string request = "GET /file HTTP/1.1\r\nHost: x\r\n";
    if (c.range) request += std::string("Range: ") + c.range + "\r\n";
    const auto reply = exchange(request + "\r\n");
    const std::string name = c.range ? c.range : "no range";
    EXPECT_EQ(reply.status, c.status) << name;
    EXPECT_EQ(reply.body, c.body) << name;
    EXPECT_EQ(reply.header("Content-Range"), c.content_range) << name;
    EXPECT_EQ(reply.header("Accept-Ranges"), "bytes") << name;
    EXPECT_EQ(reply.header("Content-Type"),
              c.status == 416 ? "text/plain; charset=utf-8" : "text/plain")
        << name;
  }
  RawConnection connection(endpoint());
  connection.write("HEAD /file HTTP/1.1\r\nHost: x\r\nRange: bytes=1-2\r\n\r\n");
  // A HEAD answer announces the 2 bytes a GET would have sent but carries no body.
  const auto head = connection.read_reply(true);
  EXPECT_EQ(head.status, 206);
  EXPECT_EQ(head.header("Content-Length"), "2");
  EXPECT_TRUE(head.body.empty());
}

TEST_P(HttpServerTest, OversizedHeadsAreRefusedWith431) {
  std::string many = "GET / HTTP/1.1\r\nHost: x\r\n";
  // With Host this makes 22 headers against a limit of 20. They come to about 200 bytes, well
  // under the 2048 allowed, so the count alone is too high. The next request does the opposite,
  // with few headers but 3000 bytes in one.
  for (int i = 0; i < 21; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
  EXPECT_EQ(exchange(many + "\r\n").status, 431);
  EXPECT_EQ(
      exchange("GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(3000, 'b') + "\r\n\r\n").status,
      431);
  EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
}

TEST_P(HttpServerTest, KeepAliveCarriesSeveralRequestsAndMalformedOnesGet400) {
  RawConnection connection(endpoint());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(connection.write("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"));
    const auto reply = connection.read_reply();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "POST 3");
  }
  EXPECT_EQ(exchange("GET /a b HTTP/1.1\r\nHost: x\r\n\r\n").status, 400);
  EXPECT_EQ(exchange("GET http://elsewhere/ HTTP/1.1\r\nHost: x\r\n\r\n").status, 400);
  // "zz" is not a hexadecimal chunk size.
  EXPECT_EQ(
      exchange("POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n").status,
      400);
}

TEST_P(HttpServerTest, SlowAndIdleConnectionsAreClosedAtTheirDeadlines) {
  stop();
  start({.request_head_deadline = 300ms, .keep_alive_idle = 300ms});

  RawConnection trickling(endpoint());
  // Leaves the head unfinished, so this connection falls under the deadline for heads, while the
  // next one gets its answer and then sits idle.
  trickling.write("GET / HTTP/1.1\r\n");
  RawConnection idle(endpoint());
  idle.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(idle.read_reply().status, 200);

  const auto began = std::chrono::steady_clock::now();
  // Sends a byte every 100 ms, so the connection keeps moving without completing its head. The
  // loop ends early once the server has closed and a write fails.
  for (int i = 0; i < 5 && trickling.write("X"); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(trickling.closed_within(2s));
  EXPECT_TRUE(idle.closed_within(2s));
  EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
}

TEST_P(HttpServerTest, AHandlerThatTakesLongHoldsUpOnlyItsOwnConnection) {
  RawConnection held(endpoint());
  held.write("GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
  // Makes sure that the handler holds its worker before the other requests are sent; otherwise
  // they could slip in ahead of it.
  ASSERT_TRUE(hold_.wait_until_entered(5s));

  for (const std::string request :
       {"GET / HTTP/1.1\r\nHost: x\r\n\r\n",
        "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab"}) {
    RawConnection other(endpoint(), 5s);
    other.write(request);
    EXPECT_EQ(other.read_reply().status, 200) << request;
  }

  hold_.release();
  EXPECT_EQ(held.read_reply().status, 200);
}

TEST_P(HttpServerTest, OneAddressCannotTakeMoreThanItsShareOfConnections) {
  stop();
  start({.max_connections_per_address = 3});
  // Held by pointer so that a single connection can be closed later by removing it.
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawConnection>(endpoint("127.0.0.2")));
    held.back()->write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    // A reply proves that the server has taken the connection in, so three slots are in use when
    // the fourth arrives.
    EXPECT_EQ(held.back()->read_reply().status, 200);
  }
  // Over TLS the close already ends the handshake.
  const auto closed_at_once = [this] {
    try {
      RawConnection extra(endpoint("127.0.0.2"));
      return extra.closed_within(2s);
    } catch (const std::exception&) {
      // A failed handshake counts as closed too, as the connection then fails while it is being
      // set up.
      return true;
    }
  };
  EXPECT_TRUE(closed_at_once());
  // Sent without the special source address, so it does not count towards the full share.
  EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);

  held.pop_back();
  // The slot comes back once the server has seen the close.
  Reply again;
  // Tries up to 50 times, as a retry may arrive before the slot is free. A status of 0 means that
  // no answer has come yet.
  for (int i = 0; i < 50 && again.status == 0; ++i) {
    try {
      RawConnection retry(endpoint("127.0.0.2"), 200ms);
      retry.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
      again = retry.read_reply();
    } catch (const std::exception&) {
    }
  }
  EXPECT_EQ(again.status, 200);
}

// Bool runs the tests with false and true, and the function gives the two runs readable names.
INSTANTIATE_TEST_SUITE_P(Transports, HttpServerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

}  // namespace
}  // namespace vellumdesk::testing
