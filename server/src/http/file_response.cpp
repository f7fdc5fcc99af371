/*
 * Turns a path and a request into a response whose body is an open file plus an offset and a
 * length, or into a bodiless 416; no file content is read here.
 */
#include "http/file_response.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "http/byte_range.h"

namespace vellumdesk::http {

std::optional<Response> file_response(const std::filesystem::path& path,
                                      const std::string& content_type, const Request& request) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  auto file = std::make_shared<const OpenFile>(descriptor);
  struct stat info {};
  // Checking the descriptor and not the path ties type and size to the file actually opened, even
  // if the path is replaced meanwhile.
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(info.st_size);

  Response response;
  response.content_type = content_type;
  response.set_header("Accept-Ranges", "bytes");
  const auto choice = choose_range(request.header("Range"), size);
  if (std::holds_alternative<UnsatisfiableRange>(choice)) {
    response.status = 416;
    response.content_type = "text/plain; charset=utf-8";
    response.set_header("Content-Range", "bytes */" + std::to_string(size));
    return response;
  }
  // Both ends are inclusive: the first 500 bytes of a 1000-byte file give "bytes 0-499/1000", sent
  // from offset 0 with length 500.
  if (const auto* range = std::get_if<ByteRange>(&choice)) {
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                             std::to_string(range->last) + "/" +
                                             std::to_string(size));
    response.file = FileBody{std::move(file), range->first, range->length()};
    return response;
  }
  response.file = FileBody{std::move(file), 0, size};
  return response;
}

}  // namespace vellumdesk::http
