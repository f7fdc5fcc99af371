/*
 * Turns a request's token into a live session with its user, and hands tokens to clients or takes
 * them back. current_session() relies on request_token(), which prefers a bearer header over the
 * cookie. Writing and clearing the cookie share one helper, so name, domain and path agree.
 */
#include "app/access/session_auth.h"

#include "app/json/json_body.h"
#include "store/sessions.h"
#include "store/users.h"

namespace vellumdesk {
namespace {

std::optional<std::string> cookie_value(const http::Request& request, const std::string& name) {
  // A request may carry several Cookie headers, so they are searched in turn and the first match
  // wins.
  for (auto [it, end] = request.headers.equal_range("Cookie"); it != end; ++it) {
    const std::string& header = it->second;
    std::size_t start = 0;
    while (start < header.size()) {
      const auto semicolon = header.find(';', start);
      const std::string pair = trim(header.substr(
          start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
      const auto equals = pair.find('=');
      if (equals != std::string::npos && pair.substr(0, equals) == name) {
        // Only the first "=" separates name from value, so a value that contains "=" itself stays
        // whole.
        return pair.substr(equals + 1);
      }
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
  }
  return std::nullopt;
}

std::string cookie(const AppContext& ctx, const std::string& value, Millis max_age_ms) {
  // Max-Age counts in seconds, so 90500 ms becomes 90.
  std::string text = session_cookie_name(ctx) + "=" + value +
                     "; Max-Age=" + std::to_string(max_age_ms / 1000) +
                     "; Domain=" + ctx.hosts.cookie_domain() + "; Path=/; HttpOnly; SameSite=Lax";
  if (ctx.config.secure) text += "; Secure";
  return text;
}

}  // namespace

std::string session_cookie_name(const AppContext& ctx) {
  // Browsers accept the __Secure- prefix only on cookies with the Secure attribute, so the name
  // follows the same setting that adds it.
  return ctx.config.secure ? "__Secure-vellumdesk.session_token" : "vellumdesk.session_token";
}

std::optional<std::string> request_token(const AppContext& ctx, const http::Request& request,
                                         bool* from_cookie) {
  if (from_cookie) *from_cookie = false;
  if (const auto authorization = request.header("Authorization")) {
    constexpr std::string_view kBearer = "bearer ";
    // The scheme name matches in any case. Another scheme, or "Bearer " with nothing after it,
    // falls through to the cookie.
    if (authorization->size() > kBearer.size() &&
        to_lower(authorization->substr(0, kBearer.size())) == kBearer) {
      return trim(authorization->substr(kBearer.size()));
    }
  }
  auto token = cookie_value(request, session_cookie_name(ctx));
  if (token && !token->empty()) {
    // Set only on success, so callers can tell a cookie, which browsers attach by themselves, from
    // a header the client sent on purpose.
    if (from_cookie) *from_cookie = true;
    return token;
  }
  return std::nullopt;
}

std::optional<CurrentSession> current_session(const AppContext& ctx, db::Connection& db,
                                              const http::Request& request) {
  bool from_cookie = false;
  auto token = request_token(ctx, request, &from_cookie);
  if (!token) return std::nullopt;
  auto session = sessions::find_by_token(db, *token);
  // A session is already dead at the exact moment of expires_at.
  if (!session || session->expires_at <= ctx.clock()) return std::nullopt;
  auto user = users::find_by_id(db, session->user_id);
  // The user is loaded on each call, so a ban takes effect on the next request even while the
  // session is unexpired.
  if (!user || user->banned) return std::nullopt;
  return CurrentSession{std::move(*session), std::move(*user), std::move(*token), from_cookie};
}

void issue_token(const AppContext& ctx, http::Response& response, const std::string& token,
                 Millis expires_at) {
  response.set_header("set-auth-token", token);
  // The cookie lasts as long as the session has left: a full kSessionLifetime gives
  // Max-Age=604800.
  response.add_header("Set-Cookie", cookie(ctx, token, expires_at - ctx.clock()));
}

void clear_session_cookie(const AppContext& ctx, http::Response& response) {
  // A Max-Age of 0 makes the browser drop its cookie at once. This leaves the stored session
  // untouched.
  response.add_header("Set-Cookie", cookie(ctx, "", 0));
}

}  // namespace vellumdesk
