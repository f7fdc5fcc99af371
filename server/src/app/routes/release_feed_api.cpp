/*
 * Serves the files of one flat folder under /downloads/ to GET and HEAD requests. An empty result
 * means the path is not the feed's and the caller should go on; under the prefix each request gets
 * its final answer here, errors included. The name is checked before the disk is touched, and the
 * file is then sent with headers that depend on its name.
 */
#include "app/routes/release_feed_api.h"

#include "http/file_response.h"

namespace vellumdesk {
namespace {

constexpr std::string_view kPrefix = "/downloads/";

// With no slash among the allowed characters and no leading dot, a name cannot be "..", a hidden
// file or a path into another folder: "app-1.2.tar.gz" passes, "../a" and "a/b" do not.
bool is_plain_file_name(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.size() <= 200 &&
         name.find_first_not_of(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
             std::string_view::npos;
}

std::string content_type_of(std::string_view name) {
  const auto ends_with = [name](std::string_view suffix) {
    // The length test must come first: for "a.gz" and ".json" the start would be 4 - 5, which
    // wraps round and makes substr throw.
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
  };
  if (ends_with(".json")) return "application/json";
  if (ends_with(".tar.gz") || ends_with(".tgz")) return "application/gzip";
  if (ends_with(".minisig")) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

http::Response plain(int status, const std::string& text) {
  http::Response response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body = text;
  return response;
}

}  // namespace

std::optional<http::Response> serve_release_feed(const std::filesystem::path& release_dir,
                                                 const http::Request& request) {
  if (release_dir.empty() || request.path.compare(0, kPrefix.size(), kPrefix) != 0) {
    return std::nullopt;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    http::Response response = plain(405, "Method not allowed");
    response.set_header("Allow", "GET, HEAD");
    return response;
  }
  const std::string name = request.path.substr(kPrefix.size());
  if (!is_plain_file_name(name)) return plain(404, "Not found");
  const std::filesystem::path file = release_dir / name;
  std::error_code error;
  // symlink_status looks at the link itself, so a link is not a regular file here even if it
  // points to one. The error argument turns a missing file into a 404 instead of an exception.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
    return plain(404, "Not found");
  }
  // Streamed from disk (archives are large), with ranges for resumed downloads.
  auto response = http::file_response(file, content_type_of(name), request);
  if (!response) return plain(404, "Not found");
  // A new release replaces the manifest under the same name.
  response->set_header("Cache-Control", name == "latest.json" ? "no-cache" : "max-age=3600");
  response->set_header("X-Content-Type-Options", "nosniff");
  return response;
}

}  // namespace vellumdesk
