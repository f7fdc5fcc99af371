#pragma once

#include <optional>
#include <string>

#include "app/context.h"
#include "http/message.h"

namespace vellumdesk {

// The desktop page's origin, the app host and every existing organisation's host, plus any
// origin added by configuration. Nothing else is ever trusted or reflected.
bool is_trusted_origin(const AppContext& ctx, db::Connection& db, const std::string& origin);

// The Origin header, or the origin part of the Referer when there is no Origin.
std::optional<std::string> request_origin(const http::Request& request);

// CORS headers for a trusted origin on a real response.
void add_cors_headers(http::Response& response, const std::string& origin);
// The answer to a preflight: the allowances when the origin is trusted, none otherwise.
http::Response preflight_response(const std::optional<std::string>& trusted_origin);

}  // namespace vellumdesk
