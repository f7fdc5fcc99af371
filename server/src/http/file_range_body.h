#pragma once

#include <unistd.h>

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "http/message.h"

namespace vellumdesk::http {

// A Beast body type that sends `length` bytes of an open file from `offset`, a piece at a time.
// Pieces are large so that each becomes one socket write of many TLS records.
struct FileRangeBody {
  static constexpr std::uint64_t kPieceBytes = 256 * 1024;

  using value_type = FileBody;

  static std::uint64_t size(const value_type& body) { return body.length; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body)
        : body_(body),
          position_(body.offset),
          remaining_(body.length),
          capacity_(static_cast<std::size_t>(std::min(body.length, kPieceBytes))),
          buffer_(std::make_unique<char[]>(capacity_)) {}

    void init(boost::beast::error_code& error) { error = {}; }

    boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& error) {
      error = {};
      if (remaining_ == 0) return boost::none;
      const auto wanted = static_cast<std::size_t>(
          std::min<std::uint64_t>(remaining_, static_cast<std::uint64_t>(capacity_)));
      const ssize_t read =
          ::pread(body_.file->descriptor(), buffer_.get(), wanted, static_cast<off_t>(position_));
      if (read <= 0) {
        // A file cut short after its length was announced: the answer cannot be completed.
        error = read == 0 ? boost::beast::error_code(EIO, boost::system::generic_category())
                          : boost::beast::error_code(errno, boost::system::generic_category());
        return boost::none;
      }
      position_ += static_cast<std::uint64_t>(read);
      remaining_ -= static_cast<std::uint64_t>(read);
      return std::make_pair(const_buffers_type(buffer_.get(), static_cast<std::size_t>(read)),
                            remaining_ > 0);
    }

   private:
    const value_type& body_;
    std::uint64_t position_;
    std::uint64_t remaining_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
  };
};

}  // namespace vellumdesk::http
