#pragma once

#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace vellumdesk::http {

// The server's side of TLS over a tcp_stream, moving as much per operation as the caller's
// buffers hold. Asio's SSL stream moves one TLS record (16 KB) per socket read or write and
// completes each through the scheduler, which on a large transfer costs more than the
// cryptography; here one socket read may carry many records, all decrypted before the read
// completes, and one write sends every record of the caller's bytes at once.
//
// OpenSSL reads from and writes to two buffers of this object; the socket is reached only
// through the tcp_stream, so its deadlines (expires_after) bound every operation. One
// operation at a time: callers never read while a write is under way, or the reverse.
class TlsStream {
 public:
  using next_layer_type = boost::beast::tcp_stream;
  using executor_type = next_layer_type::executor_type;

  TlsStream(next_layer_type next, SSL_CTX* context);
  ~TlsStream();
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  executor_type get_executor() noexcept { return next_.get_executor(); }
  next_layer_type& next_layer() noexcept { return next_; }
  SSL* native_handle() noexcept { return ssl_; }

  // Completion: void(error_code).
  template <class Token>
  auto async_handshake(Token&& token) {
    return start<void(boost::system::error_code)>(HandshakeStep{}, std::forward<Token>(token));
  }
  // Sends close_notify and waits (within the tcp_stream's deadline) for the peer's.
  template <class Token>
  auto async_shutdown(Token&& token) {
    return start<void(boost::system::error_code)>(ShutdownStep{}, std::forward<Token>(token));
  }
  // Completion: void(error_code, std::size_t). The peer's close_notify ends the stream with
  // asio::error::eof; a connection closed without it with asio::ssl::error::stream_truncated.
  template <class MutableBuffers, class Token>
  auto async_read_some(const MutableBuffers& buffers, Token&& token) {
    return start<void(boost::system::error_code, std::size_t)>(ReadStep<MutableBuffers>{buffers},
                                                               std::forward<Token>(token));
  }
  template <class ConstBuffers, class Token>
  auto async_write_some(const ConstBuffers& buffers, Token&& token) {
    return start<void(boost::system::error_code, std::size_t)>(WriteStep<ConstBuffers>{buffers},
                                                               std::forward<Token>(token));
  }

 private:
  // What OpenSSL needs before it can go on.
  enum class Need { nothing, input, failure };

  struct StepResult {
    Need need = Need::nothing;
    boost::system::error_code error;
    std::size_t bytes = 0;
  };

  // Each operation is a step run again after every socket read or write it asked for.
  struct HandshakeStep {
    StepResult operator()(TlsStream& stream) const { return stream.handshake_step(); }
  };
  struct ShutdownStep {
    StepResult operator()(TlsStream& stream) const { return stream.shutdown_step(); }
  };
  template <class Buffers>
  struct ReadStep {
    Buffers buffers;
    std::size_t filled = 0;
    StepResult operator()(TlsStream& stream) {
      StepResult result;
      std::size_t skip = filled;
      std::size_t wanted = 0;
      for (auto it = boost::asio::buffer_sequence_begin(buffers);
           it != boost::asio::buffer_sequence_end(buffers); ++it) {
        boost::asio::mutable_buffer part = *it;
        wanted += part.size();
        if (result.need != Need::nothing) continue;
        if (skip >= part.size()) {
          skip -= part.size();
          continue;
        }
        part += skip;
        skip = 0;
        filled += stream.decrypt(static_cast<char*>(part.data()), part.size(), result);
      }
      result.bytes = filled;
      stream.input_wanted_ = wanted - filled;
      // Bytes in hand are handed over before a failure is reported.
      if (filled > 0 && result.need == Need::failure) {
        result.need = Need::nothing;
        result.error = {};
      }
      return result;
    }
  };
  template <class Buffers>
  struct WriteStep {
    Buffers buffers;
    std::size_t taken = 0;
    bool encrypted = false;
    StepResult operator()(TlsStream& stream) {
      StepResult result;
      if (!encrypted) {
        encrypted = true;
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers) && taken < kMostPerWrite; ++it) {
          const boost::asio::const_buffer part = *it;
          const std::size_t size = std::min(part.size(), kMostPerWrite - taken);
          if (size == 0) continue;
          if (!stream.encrypt(static_cast<const char*>(part.data()), size, result)) return result;
          taken += size;
        }
      }
      result.bytes = taken;
      return result;
    }
  };

  // Drives one step to its end: reads ciphertext when the step needs input, sends what the
  // engine wrote before anything else, and never completes from inside the initiating call.
  template <class Step, class Signature>
  struct Operation {
    Operation(TlsStream& owner, Step first) : stream(owner), step(std::move(first)) {}

    TlsStream& stream;
    Step step;
    enum class Waiting { nothing, input, output, post } waiting = Waiting::nothing;
    bool suspended = false;
    StepResult outcome;

    template <class Self>
    void operator()(Self& self, boost::system::error_code error = {}, std::size_t moved = 0) {
      switch (waiting) {
        case Waiting::post:
          return complete(self);
        case Waiting::input:
          if (error) return finish(self, stream.input_error(error));
          stream.took_input(moved);
          break;
        case Waiting::output:
          stream.sent_output();
          if (error) return finish(self, error);
          break;
        case Waiting::nothing:
          break;
      }
      waiting = Waiting::nothing;
      StepResult result = step(stream);
      // Ciphertext that has already arrived is taken at once, without a trip through the
      // scheduler, as long as the step has room for it.
      while (stream.output_.empty() && result.need == Need::input && stream.take_arrived_input()) {
        result = step(stream);
      }
      if (!stream.output_.empty()) {
        waiting = Waiting::output;
        suspended = true;
        return boost::asio::async_write(stream.next_, boost::asio::buffer(stream.output_),
                                        std::move(self));
      }
      if (result.need == Need::input) {
        if (result.bytes == 0) {
          waiting = Waiting::input;
          suspended = true;
          return stream.next_.async_read_some(stream.input_space(), std::move(self));
        }
        result.need = Need::nothing;  // a read hands over what it has
      }
      outcome = result;
      if (!suspended) {
        waiting = Waiting::post;
        suspended = true;
        return boost::asio::post(std::move(self));
      }
      complete(self);
    }

    template <class Self>
    void finish(Self& self, boost::system::error_code error) {
      outcome.error = error;
      complete(self);
    }

    template <class Self>
    void complete(Self& self) {
      if constexpr (std::is_same_v<Signature, void(boost::system::error_code)>) {
        self.complete(outcome.error);
      } else {
        self.complete(outcome.error, outcome.error ? 0 : outcome.bytes);
      }
    }
  };

  template <class Signature, class Step, class Token>
  auto start(Step step, Token&& token) {
    return boost::asio::async_compose<Token, Signature>(
        Operation<Step, Signature>(*this, std::move(step)), token, next_);
  }

  // Plaintext written by one operation at most; the rest waits for the next.
  static constexpr std::size_t kMostPerWrite = 1024 * 1024;

  StepResult handshake_step();
  StepResult shutdown_step();
  // Decrypts into [data, data + size) what the buffered ciphertext holds; sets result.need
  // when it stopped before the buffer was full.
  std::size_t decrypt(char* data, std::size_t size, StepResult& result);
  bool encrypt(const char* data, std::size_t size, StepResult& result);
  Need classify(int ssl_result, StepResult& result);

  boost::asio::mutable_buffer input_space();
  void took_input(std::size_t bytes) { input_end_ += bytes; }
  // Reads what the socket holds without waiting; false when nothing was there.
  bool take_arrived_input();
  void sent_output();
  boost::system::error_code input_error(boost::system::error_code error) const;

  static int bio_read(BIO* bio, char* data, std::size_t size, std::size_t* read);
  static int bio_write(BIO* bio, const char* data, std::size_t size, std::size_t* written);
  static long bio_control(BIO* bio, int command, long number, void* pointer);
  static BIO_METHOD* bio_method();

  next_layer_type next_;
  SSL* ssl_ = nullptr;
  bool failed_ = false;  // after a fatal TLS error no close_notify may be sent
  // Ciphertext read from the socket, [input_begin_, input_end_) not yet taken by OpenSSL.
  std::unique_ptr<char[]> input_;
  std::size_t input_capacity_ = 0;
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  std::size_t input_wanted_ = 0;  // plaintext the current read has room for
  // Ciphertext OpenSSL wrote, sent before the operation goes on.
  std::vector<char> output_;
};

}  // namespace vellumdesk::http
