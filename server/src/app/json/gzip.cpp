/*
 * Decides whether a request takes gzip and compresses bytes into one gzip stream with zlib.
 * accepts_gzip walks the Accept-Encoding list, using refused to read each coding's q value; gzip
 * then does the whole compression in memory in a single call. The two share no state, so the
 * caller joins them.
 */
#include "app/json/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vellumdesk {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Sequences of different lengths are unequal. The casts matter because std::tolower is undefined
// for negative char values.
bool equals_caseless(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// A q value of zero ("0", "0.", "0.000") refuses the coding.
bool refused(std::string_view parameters) {
  // The first q parameter decides and others are skipped. "q=0.000" refuses; "q=0.5" does not,
  // since the search finds the 5. Without a q value the coding counts as accepted.
  while (!parameters.empty()) {
    const auto end = parameters.find(';');
    const auto parameter = trimmed(parameters.substr(0, end));
    parameters = end == std::string_view::npos ? "" : parameters.substr(end + 1);
    if (parameter.size() < 2 || !equals_caseless(parameter.substr(0, 2), "q=")) continue;
    const auto value = parameter.substr(2);
    return !value.empty() && value[0] == '0' &&
           value.find_first_not_of("0.", 1) == std::string_view::npos;
  }
  return false;
}

}  // namespace

bool accepts_gzip(const http::Request& request) {
  const auto header = request.header("Accept-Encoding");
  if (!header) return false;
  std::string_view list = *header;
  bool any_coding = false;  // "*" names every coding not named on its own
  while (!list.empty()) {
    const auto end = list.find(',');
    const auto item = list.substr(0, end);
    list = end == std::string_view::npos ? "" : list.substr(end + 1);
    const auto semicolon = item.find(';');
    const auto coding = trimmed(item.substr(0, semicolon));
    const auto parameters = semicolon == std::string_view::npos ? "" : item.substr(semicolon + 1);
    // An entry for gzip itself settles the matter wherever it stands: "*, gzip;q=0" gives false
    // although "*" came first.
    if (equals_caseless(coding, "gzip")) return !refused(parameters);
    if (coding == "*") any_coding = !refused(parameters);
  }
  // Reached when gzip is not named: "br, *" gives true, "br" or an empty header false.
  return any_coding;
}

std::string gzip(std::string_view bytes) {
  z_stream stream{};
  // 15 window bits, plus 16 for the gzip header and trailer.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("gzip: deflateInit2 failed");
  }
  // deflateBound gives the largest size the output can reach, so one deflate call with Z_FINISH
  // can complete without a loop that grows the buffer.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // Cuts the buffer from that upper bound to the bytes really written.
  out.resize(stream.total_out);
  // Frees zlib's state before the result is checked, so the throw below does not leak it.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: deflate did not finish");
  return out;
}

}  // namespace vellumdesk
