#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace vellumdesk::http {

// One satisfiable range of a representation, both ends included.
struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t length() const { return last - first + 1; }
};
struct WholeRepresentation {};
struct UnsatisfiableRange {};

using RangeChoice = std::variant<WholeRepresentation, ByteRange, UnsatisfiableRange>;

// Reads a Range header ("bytes=0-99", "bytes=100-", "bytes=-500") against a representation of
// `size` bytes. A missing, malformed or multi-part header asks for the whole representation,
// as a server may ignore any Range it does not serve; a range that starts past the end, or a
// zero-length suffix, is unsatisfiable.
RangeChoice choose_range(const std::optional<std::string>& header, std::uint64_t size);

}  // namespace vellumdesk::http
