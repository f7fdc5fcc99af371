#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumdesk::http {

struct CaseInsensitiveLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};

using Headers = std::multimap<std::string, std::string, CaseInsensitiveLess>;

// A request as the application sees it, independent of the HTTP library underneath.
struct Request {
  std::string method;
  std::string path;  // percent-decoded, without the query
  Headers headers;
  std::multimap<std::string, std::string> query;
  std::string body;
  std::string remote_address;
  bool secure = false;
  std::map<std::string, std::string> path_params;  // filled in by the router

  std::optional<std::string> header(std::string_view name) const;
  std::optional<std::string> query_value(const std::string& name) const;
  // The Host header in lower case, without the port.
  std::string host_name() const;
};

// A file opened for reading; closed when the last holder lets go.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// A response body sent straight from a file, `length` bytes from `offset`, without reading the
// file into memory (see file_response.h).
struct FileBody {
  std::shared_ptr<const OpenFile> file;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string content_type = "application/json";
  std::optional<FileBody> file;  // when set, sent instead of `body`

  // Replaces any header of the same name.
  void set_header(const std::string& name, const std::string& value);
  // Adds another header of that name (Set-Cookie may repeat).
  void add_header(const std::string& name, const std::string& value);
  std::optional<std::string> header(std::string_view name) const;
};

}  // namespace vellumdesk::http
