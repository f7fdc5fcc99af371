#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vellumdesk::storage {

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t length() const { return last - first + 1; }
};

enum class RangeRequest { whole, partial, unsatisfiable };

struct RangeAnswer {
  RangeRequest kind = RangeRequest::whole;
  ByteRange range;
};

// Reads a Range header against a body of `size` bytes. One range of bytes ("a-b", "a-" or
// "-n") is answered partially; a header that is absent, malformed, in another unit or asks for
// several ranges gets the whole body, as RFC 9110 allows; a range past the end is unsatisfiable.
RangeAnswer read_range(const std::optional<std::string>& header, std::uint64_t size);

}  // namespace vellumdesk::storage
