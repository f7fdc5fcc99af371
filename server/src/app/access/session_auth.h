#pragma once

#include <optional>
#include <string>

#include "app/context.h"
#include "http/message.h"
#include "store/records.h"

namespace vellumdesk {

inline constexpr Millis kSessionLifetime = 7 * kDay;
// A session used after this long since its last extension gets its full lifetime again.
inline constexpr Millis kSessionRefreshAge = kDay;

struct CurrentSession {
  Session session;
  User user;
  std::string token;
  bool from_cookie = false;
};

std::string session_cookie_name(const AppContext& ctx);

// The bearer token when the request has one, else the session cookie.
std::optional<std::string> request_token(const AppContext& ctx, const http::Request& request,
                                         bool* from_cookie = nullptr);

// The live session behind the request's token, with its user; none when the token is missing,
// unknown or expired, or the user is banned.
std::optional<CurrentSession> current_session(const AppContext& ctx, db::Connection& db,
                                              const http::Request& request);

// Hands the token to the client: the set-auth-token header and the session cookie.
void issue_token(const AppContext& ctx, http::Response& response, const std::string& token,
                 Millis expires_at);
void clear_session_cookie(const AppContext& ctx, http::Response& response);

}  // namespace vellumdesk
