/*
 * Turns a request path into a file below the web root and answers it with a type, a caching rule
 * and, for pages, a content policy. Each path segment is checked before it is joined to the root.
 * When no regular file matches, the entry page is served instead, unless the path looks like a
 * file name.
 */
#include "app/web_assets.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "app/access/page_policy.h"
#include "http/router.h"

namespace vellumdesk {
namespace {

namespace fs = std::filesystem;

std::string content_type_of(const fs::path& file) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  };
  // Only the last extension counts, and case matters: "app.js.map" is JSON, while "LOGO.PNG" falls
  // through to the general binary type.
  const std::string extension = file.extension().string();
  for (const auto& [ext, type] : kTypes) {
    if (extension == ext) return std::string(type);
  }
  return "application/octet-stream";
}

// Returns false only when the file cannot be opened; an empty file gives true and an empty `out`.
bool read_file(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = std::move(buffer).str();
  return true;
}

http::Response not_found(const std::string& text) {
  http::Response response;
  response.status = 404;
  response.content_type = "text/plain; charset=utf-8";
  response.body = text;
  return response;
}

}  // namespace

http::Response serve_web_asset(const fs::path& root, const PortalHosts& hosts,
                               const http::Request& request) {
  // Only plain segments: no "..", no ".", no hidden files, so a path cannot leave the root.
  fs::path relative;
  for (const auto& segment : http::split_path(request.path)) {
    if (segment.empty()) continue;
    if (segment.front() == '.' || segment.find('\\') != std::string::npos ||
        segment.find('\0') != std::string::npos) {
      return not_found("Not found");
    }
    relative /= segment;
  }

  http::Response response;
  std::error_code error;
  fs::path file = root / relative;
  // With the error code, a missing or unreadable path gives false instead of throwing.
  const bool is_file = !relative.empty() && fs::is_regular_file(file, error);
  if (!is_file) {
    // A missing "/app.js" gets a 404 rather than a page that the browser would try to run as a
    // script, while "/clients/42" gets the entry page.
    if (!relative.empty() && relative.filename().has_extension()) return not_found("Not found");
    file = root / "index.html";
  }
  if (!read_file(file, response.body)) {
    return not_found("The user interface has not been built: run make web.");
  }
  response.content_type = content_type_of(file);
  // Files under "assets" may be cached for a year, so their content must not change under the same
  // name. The `is_file` test below keeps the entry page, answered for a path such as
  // "/assets/none", out of that rule.
  const bool hashed_asset = relative.begin() != relative.end() && *relative.begin() == "assets";
  response.set_header("Cache-Control",
                      is_file && hashed_asset ? "public, max-age=31536000, immutable" : "no-cache");
  // The policy is computed from the page's own text, so this must come after the body is read.
  if (file.extension() == ".html") {
    response.set_header("Content-Security-Policy",
                        page_content_security_policy(response.body, hosts));
  }
  return response;
}

}  // namespace vellumdesk
