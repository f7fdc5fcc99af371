/*
 * Decides which origins may call the portal from a browser and writes the matching CORS headers.
 * request_origin() yields a lower-case origin, is_trusted_origin() judges it, and the header
 * functions reflect what they are given without checking it again. They must therefore receive
 * only an origin that has passed the check.
 */
#include "app/access/origins.h"

#include <algorithm>

#include "app/json/json_body.h"
#include "store/custom_domains.h"
#include "store/organizations.h"

namespace vellumdesk {
namespace {

constexpr const char* kDesktopOrigin = "vellumdesk://localhost";

// The origin of a custom domain whose records have been verified, on the portal's port.
bool is_verified_custom_origin(const AppContext& ctx, db::Connection& db, const std::string& origin,
                               const std::string& prefix) {
  const std::string rest = origin.substr(prefix.size());
  const std::string host = rest.substr(0, rest.find(':'));
  if (host.empty() || origin != ctx.hosts.origin_of_host(host)) return false;
  return custom_domains::organization_serving(db, host).has_value();
}

}  // namespace

bool is_trusted_origin(const AppContext& ctx, db::Connection& db, const std::string& origin) {
  // The desktop page is accepted both without a port and with the port this server listens on.
  if (origin == kDesktopOrigin ||
      origin == std::string(kDesktopOrigin) + ":" + std::to_string(ctx.config.listen_port)) {
    return true;
  }
  const auto& extra = ctx.config.extra_trusted_origins;
  // Configured origins are compared exactly, while the given origin is usually lower case, so an
  // entry with capitals wouldn't match one from request_origin().
  if (std::find(extra.begin(), extra.end(), origin) != extra.end()) return true;

  const std::string prefix = ctx.hosts.scheme() + "://";
  // From here on the scheme must be the portal's own, so an http origin fails when the portal runs
  // on https.
  if (origin.rfind(prefix, 0) != 0) return false;
  if (is_verified_custom_origin(ctx, db, origin, prefix)) return true;
  const auto dot = origin.find('.', prefix.size());
  if (dot == std::string::npos) return false;
  const std::string label = origin.substr(prefix.size(), dot - prefix.size());
  // Comparing the whole origin with the one built for the label also pins the port.
  if (origin != ctx.hosts.origin_of(label)) return false;
  // The app host has no organisation behind it, so it is accepted without a slug lookup.
  return label == "app" || organizations::slug_exists(db, label);
}

std::optional<std::string> request_origin(const http::Request& request) {
  // Browsers send the literal "null" for opaque origins; it names no one, so the Referer is tried
  // instead.
  if (auto origin = request.header("Origin"); origin && !origin->empty() && *origin != "null") {
    return to_lower(*origin);
  }
  if (auto referer = request.header("Referer"); referer && !referer->empty()) {
    const auto scheme_end = referer->find("://");
    if (scheme_end == std::string::npos) return std::nullopt;
    const auto path_start = referer->find('/', scheme_end + 3);
    return to_lower(referer->substr(0, path_start));
  }
  return std::nullopt;
}

void add_cors_headers(http::Response& response, const std::string& origin) {
  // Browsers refuse the "*" wildcard on requests with credentials, so the exact origin is sent.
  response.set_header("Access-Control-Allow-Origin", origin);
  response.set_header("Access-Control-Allow-Credentials", "true");
  // The storage service's answers are read by the PDF renderer and the media players.
  response.set_header("Access-Control-Expose-Headers",
                      "set-auth-token, content-range, content-disposition, accept-ranges, "
                      "content-length");
  // The answer differs by origin, so a shared cache must not hand one origin's copy to another.
  response.add_header("Vary", "Origin");
}

http::Response preflight_response(const std::optional<std::string>& trusted_origin) {
  http::Response response;
  response.status = trusted_origin ? 204 : 403;
  response.content_type = "text/plain";
  response.add_header("Vary", "Origin");
  if (trusted_origin) {
    response.set_header("Access-Control-Allow-Origin", *trusted_origin);
    response.set_header("Access-Control-Allow-Credentials", "true");
    response.set_header("Access-Control-Allow-Headers", "authorization, content-type, range");
    response.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE");
    // Browsers may reuse this answer for up to 600 seconds, so a changed allowance can take ten
    // minutes to show.
    response.set_header("Access-Control-Max-Age", "600");
  }
  return response;
}

}  // namespace vellumdesk
