#include "http/tls_stream.h"

#include <openssl/bio.h>
#include <openssl/err.h>

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <cstring>
#include <new>

namespace vellumdesk::http {
namespace {

// The largest TLS record on the wire: 16 KB of plaintext and its framing.
constexpr std::size_t kRecordBytes = 16 * 1024 + 512;
// The most ciphertext one socket read asks for.
constexpr std::size_t kMostPerRead = 256 * 1024;
// Buffers above this size are let go once an exchange of small messages follows, so that an
// idle connection holds little after a large transfer.
constexpr std::size_t kKeptBytes = 64 * 1024;

}  // namespace

TlsStream::TlsStream(next_layer_type next, SSL_CTX* context) : next_(std::move(next)) {
  ssl_ = SSL_new(context);
  BIO* bio = BIO_new(bio_method());
  if (!ssl_ || !bio) {
    BIO_free(bio);
    SSL_free(ssl_);
    throw std::bad_alloc();
  }
  BIO_set_data(bio, this);
  SSL_set_bio(ssl_, bio, bio);  // one BIO both ways: the SSL object holds its one reference
  SSL_set_accept_state(ssl_);
  // Record buffers are freed while empty (a transfer keeps them, see the connection), and a
  // client cannot make the server renegotiate.
  SSL_set_mode(ssl_, SSL_MODE_RELEASE_BUFFERS);
  SSL_set_options(ssl_, SSL_OP_NO_RENEGOTIATION);
  // Only the direct reads of take_arrived_input() heed this; Asio's own operations always
  // use the socket without blocking.
  boost::system::error_code ignored;
  next_.socket().non_blocking(true, ignored);
}

TlsStream::~TlsStream() { SSL_free(ssl_); }

TlsStream::StepResult TlsStream::handshake_step() {
  input_wanted_ = 0;
  StepResult result;
  ERR_clear_error();
  const int done = SSL_do_handshake(ssl_);
  if (done != 1) result.need = classify(done, result);
  return result;
}

TlsStream::StepResult TlsStream::shutdown_step() {
  input_wanted_ = 0;
  StepResult result;
  if (failed_) return result;
  ERR_clear_error();
  const int done = SSL_shutdown(ssl_);
  if (done == 0) {
    result.need = Need::input;  // ours is out; the peer's is awaited
  } else if (done != 1) {
    result.need = classify(done, result);
  }
  return result;
}

std::size_t TlsStream::decrypt(char* data, std::size_t size, StepResult& result) {
  std::size_t got = 0;
  while (got < size) {
    ERR_clear_error();
    std::size_t read = 0;
    const int done = SSL_read_ex(ssl_, data + got, size - got, &read);
    if (done != 1) {
      result.need = classify(done, result);
      break;
    }
    got += read;
  }
  return got;
}

bool TlsStream::encrypt(const char* data, std::size_t size, StepResult& result) {
  ERR_clear_error();
  std::size_t written = 0;
  const int done = SSL_write_ex(ssl_, data, size, &written);
  if (done == 1) return true;
  if (classify(done, result) != Need::failure) {
    // Only a renegotiation would make a write wait for input, and it is refused.
    failed_ = true;
    result.error = boost::asio::ssl::error::unexpected_result;
  }
  result.need = Need::failure;
  return false;
}

TlsStream::Need TlsStream::classify(int ssl_result, StepResult& result) {
  switch (SSL_get_error(ssl_, ssl_result)) {
    case SSL_ERROR_WANT_READ:
      return Need::input;
    case SSL_ERROR_ZERO_RETURN:
      result.error = boost::asio::error::eof;
      return Need::failure;
    case SSL_ERROR_SSL: {
      failed_ = true;
      const unsigned long code = ERR_get_error();
      result.error = code != 0 ? boost::system::error_code(static_cast<int>(code),
                                                           boost::asio::error::get_ssl_category())
                               : boost::asio::ssl::error::unexpected_result;
      return Need::failure;
    }
    default:
      failed_ = true;
      result.error = boost::asio::ssl::error::unexpected_result;
      return Need::failure;
  }
}

boost::asio::mutable_buffer TlsStream::input_space() {
  const std::size_t wanted =
      std::clamp(input_wanted_ + input_wanted_ / 32, kRecordBytes, kMostPerRead);
  if (input_begin_ == input_end_) {
    input_begin_ = input_end_ = 0;
    if (input_capacity_ > kKeptBytes && wanted <= kKeptBytes) {
      input_.reset();
      input_capacity_ = 0;
    }
  }
  if (input_capacity_ - input_end_ < wanted) {
    const std::size_t held = input_end_ - input_begin_;
    if (held + wanted > input_capacity_) {
      auto larger = std::make_unique<char[]>(held + wanted);
      if (held > 0) std::memcpy(larger.get(), input_.get() + input_begin_, held);
      input_ = std::move(larger);
      input_capacity_ = held + wanted;
    } else if (held > 0) {
      std::memmove(input_.get(), input_.get() + input_begin_, held);
    }
    input_begin_ = 0;
    input_end_ = held;
  }
  return {input_.get() + input_end_, wanted};
}

bool TlsStream::take_arrived_input() {
  boost::system::error_code error;
  const std::size_t read = next_.socket().read_some(input_space(), error);
  if (error || read == 0) return false;  // would_block, or a failure the next wait reports
  took_input(read);
  return true;
}

void TlsStream::sent_output() {
  const std::size_t sent = output_.size();
  output_.clear();
  if (output_.capacity() > kKeptBytes && sent <= kKeptBytes) std::vector<char>().swap(output_);
}

boost::system::error_code TlsStream::input_error(boost::system::error_code error) const {
  // A peer that closes without close_notify may have been cut off mid-message.
  if (error == boost::asio::error::eof) return boost::asio::ssl::error::stream_truncated;
  return error;
}

int TlsStream::bio_read(BIO* bio, char* data, std::size_t size, std::size_t* read) {
  auto& self = *static_cast<TlsStream*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  const std::size_t available = self.input_end_ - self.input_begin_;
  if (available == 0) {
    BIO_set_retry_read(bio);
    *read = 0;
    return 0;
  }
  const std::size_t taken = std::min(available, size);
  std::memcpy(data, self.input_.get() + self.input_begin_, taken);
  self.input_begin_ += taken;
  *read = taken;
  return 1;
}

int TlsStream::bio_write(BIO* bio, const char* data, std::size_t size, std::size_t* written) {
  auto& self = *static_cast<TlsStream*>(BIO_get_data(bio));
  BIO_clear_retry_flags(bio);
  self.output_.insert(self.output_.end(), data, data + size);
  *written = size;
  return 1;
}

long TlsStream::bio_control(BIO* bio, int command, long, void*) {
  switch (command) {
    case BIO_CTRL_FLUSH:
      return 1;  // written bytes are sent before the operation goes on
    case BIO_CTRL_PENDING: {
      const auto& self = *static_cast<TlsStream*>(BIO_get_data(bio));
      return static_cast<long>(self.input_end_ - self.input_begin_);
    }
    default:
      return 0;
  }
}

BIO_METHOD* TlsStream::bio_method() {
  static BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tls buffers");
    BIO_meth_set_read_ex(made, &TlsStream::bio_read);
    BIO_meth_set_write_ex(made, &TlsStream::bio_write);
    BIO_meth_set_ctrl(made, &TlsStream::bio_control);
    BIO_meth_set_create(made, [](BIO* bio) {
      BIO_set_init(bio, 1);
      return 1;
    });
    return made;
  }();
  return method;
}

}  // namespace vellumdesk::http
