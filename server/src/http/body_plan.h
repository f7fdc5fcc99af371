#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "http/message.h"

namespace vellumdesk::http {

// How a request body ended, as told to a BodySink.
enum class BodyEnd {
  complete,   // every byte arrived within the limit
  too_large,  // it grew past the limit; the answer goes out with status 413 unless it has
              // another error status, and the connection closes
  refused,    // the sink's write() returned false; its answer goes out and the connection closes
  cut_off,    // the client went away, sent a malformed body or was too slow: nobody hears an
              // answer, the sink only cleans up
};

// Takes a request body piece by piece instead of as one string, for bodies too large to hold
// in memory (an upload written to disk). The transport calls write() for each piece in order,
// then finish() exactly once; both run on a worker thread, never two at a time for one request.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Returns false to stop the transfer (a full disk, a write error).
  virtual bool write(std::string_view piece) = 0;
  // The answer to the request; see BodyEnd for what becomes of it.
  virtual Response finish(Request& request, BodyEnd end) = 0;
};

// What the transport does with the body of a request whose head has arrived.
//   answer set:  it is sent at once and the body is never read (a refused upload);
//   sink set:    the body is streamed into it;
//   neither:     the body is collected into Request::body and the request handled as usual.
// `limit` caps the body in bytes either way (unset: the server's max_body_bytes): a body one
// byte longer is refused with 413, and a declared Content-Length over it is refused before any
// byte of the body is read.
struct BodyPlan {
  std::optional<std::size_t> limit;
  std::unique_ptr<BodySink> sink;
  std::optional<Response> answer;
};

}  // namespace vellumdesk::http
