/*
 * Takes HTTP requests through the access checks to the code that answers them, and adds the
 * headers their answers need. plan_body() sees the head first and decides whether a streamed route
 * takes the body piece by piece. handle() answers preflights itself, passes other requests to
 * route() and turns an exception into a 500 through transport_error(). Both entry points use the
 * same cross-site check and trusted-origin lookup, which borrow database connections from the
 * shared context. The two route tables are filled once, in the constructor.
 */
#include "app/application.h"

#include <cstdio>

#include "app/access/origins.h"
#include "app/access/page_policy.h"
#include "app/access/session_auth.h"
#include "app/json/responses.h"
#include "app/mail/outbox_page.h"
#include "app/routes/auth_api.h"
#include "app/routes/portal_api.h"
#include "app/routes/release_feed_api.h"
#include "app/routes/storage_api.h"
#include "app/web_assets.h"

namespace vellumdesk {
namespace {

// A text shorter than the prefix does not match: compare() clips the range to the end of the text,
// so "/ap" against "/api/" is unequal instead of throwing.
bool starts_with(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The slash in the second test keeps neighbours out: "/api/auth/sign-out" matches, while
// "/api/authors" does not and goes to the portal routes.
bool is_auth_path(const std::string& path) {
  return path == "/api/auth" || starts_with(path, "/api/auth/");
}

bool is_api_path(const std::string& path) { return path == "/api" || starts_with(path, "/api/"); }

bool is_loopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

// Names the methods that only read, so an unfamiliar method counts as changing state and gets the
// cross-site check.
bool changes_state(const std::string& method) {
  return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

http::Response text_response(int status, const std::string& text) {
  http::Response response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body = text;
  return response;
}

// Adds the CORS headers to whatever a streamed route answers.
class CorsSink : public http::BodySink {
 public:
  CorsSink(std::unique_ptr<http::BodySink> inner, std::string origin)
      : inner_(std::move(inner)), origin_(std::move(origin)) {}
  bool write(std::string_view piece) override { return inner_->write(piece); }
  http::Response finish(http::Request& request, http::BodyEnd end) override {
    http::Response response = inner_->finish(request, end);
    add_cors_headers(response, origin_);
    add_safety_headers(response);
    return response;
  }

 private:
  std::unique_ptr<http::BodySink> inner_;
  std::string origin_;
};

}  // namespace

// The route tables are handed the context by reference, so ctx must outlive this object.
Application::Application(AppContext& ctx) : ctx_(ctx) {
  add_auth_routes(auth_routes_, ctx_);
  add_portal_routes(portal_routes_, ctx_);
}

std::optional<std::string> Application::trusted_request_origin(const http::Request& request) {
  const auto origin = request.header("Origin");
  if (!origin || origin->empty()) return std::nullopt;
  auto db = ctx_.database.acquire();
  if (!is_trusted_origin(ctx_, *db, *origin)) return std::nullopt;
  return origin;
}

http::BodyPlan Application::plan_body(http::Request& head) {
  http::BodyPlan plan;
  if (is_storage_path(head.path) && head.method == "PUT") {
    plan = plan_storage_body(ctx_, head);
  } else {
    // An empty plan means the body is collected before the request is answered. Auth paths must be
    // excluded by name because they also pass is_api_path().
    if (!is_api_path(head.path) || is_auth_path(head.path) || head.method == "OPTIONS") return {};
    const auto found = portal_routes_.find(head);
    if (found.match != http::Router::Match::found || !found.stream_handler) return {};
    if (auto refusal = refuse_cross_site(head)) {
      plan.answer = std::move(refusal);
    } else {
      plan = (*found.stream_handler)(head);
    }
  }
  if (plan.answer) add_safety_headers(*plan.answer);
  // An immediate answer gets its CORS headers now; a sink has no response yet, so it is wrapped
  // and gets them when it finishes.
  if (const auto cors_origin = trusted_request_origin(head)) {
    if (plan.answer) add_cors_headers(*plan.answer, *cors_origin);
    if (plan.sink) plan.sink = std::make_unique<CorsSink>(std::move(plan.sink), *cors_origin);
  }
  return plan;
}

http::Response Application::handle(http::Request& request) {
  try {
    const bool cross_origin = is_api_path(request.path) || is_storage_path(request.path);
    const auto cors_origin = cross_origin ? trusted_request_origin(request) : std::nullopt;
    // A preflight is answered before routing, so it meets neither the cross-site check nor a route
    // handler. Outside the API and storage paths it is answered without a trusted origin.
    if (request.method == "OPTIONS") {
      auto response = preflight_response(cors_origin);
      add_safety_headers(response);
      return response;
    }
    http::Response response = route(request);
    if (cors_origin) add_cors_headers(response, *cors_origin);
    add_safety_headers(response);
    return response;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                 error.what());
    return transport_error(request, 500);
  }
}

http::Response Application::route(http::Request& request) {
  const bool auth = is_auth_path(request.path);
  if (auth || is_api_path(request.path)) {
    if (auto refusal = refuse_cross_site(request)) return std::move(*refusal);
    auto& router = auth ? auth_routes_ : portal_routes_;
    const auto found = router.find(request);
    // A route can match with only a stream handler; without a plain handler the request falls
    // through to the 404 answers below.
    if (found.match == http::Router::Match::found && found.handler)
      return (*found.handler)(request);
    // Auth routes answer a wrong method with 404 too, while the portal routes tell it apart as
    // 405.
    if (auth) return auth_error(404, "NOT_FOUND", "Not found");
    return portal_error(found.match == http::Router::Match::wrong_method
                            ? ApiError("not_found", 405)
                            : ApiError("not_found", 404));
  }

  if (is_storage_path(request.path)) return handle_storage_request(ctx_, request);
  if (auto feed = serve_release_feed(ctx_.config.release_dir, request)) return *std::move(feed);

  if (request.path == "/dev/outbox") {
    const bool app_host = ctx_.hosts.resolve(request.host_name()).kind == PortalHosts::Kind::app;
    // The outbox shows sign-in codes: it exists only in local mode, and only for this machine.
    if (ctx_.config.local && app_host && is_loopback(request.remote_address)) {
      return outbox_page(ctx_, request);
    }
    return text_response(404, "Not found");
  }

  if (request.method == "GET" || request.method == "HEAD") {
    return serve_web_asset(ctx_.config.web_dir, ctx_.hosts, request);
  }
  return text_response(404, "Not found");
}

std::optional<http::Response> Application::refuse_cross_site(const http::Request& request) {
  // A browser sends cookies along with cross-site requests: a state-changing request that
  // rides on the session cookie alone must come from one of our own pages.
  if (!changes_state(request.method) || !request.header("Cookie")) return std::nullopt;
  const auto origin = request_origin(request);
  {
    auto db = ctx_.database.acquire();
    // Only a bearer token that names a live session vouches for the request; any other
    // Authorization header leaves the cookie in charge.
    const auto current = current_session(ctx_, *db, request);
    if (current && !current->from_cookie) return std::nullopt;
    // Reached when the cookie names the session or no live session was found, so the origin alone
    // decides.
    if (origin && is_trusted_origin(ctx_, *db, *origin)) return std::nullopt;
  }
  if (!is_auth_path(request.path)) return portal_error("forbidden");
  return origin ? auth_error(403, "INVALID_ORIGIN", "Invalid origin")
                : auth_error(403, "MISSING_OR_NULL_ORIGIN", "Missing or null Origin");
}

http::Response Application::transport_error(http::Request& request, int status) {
  struct Refusal {
    int status;
    const char* auth_code;
    ApiError portal;
    const char* text;
  };
  static constexpr Refusal kRefusals[] = {
      {413, "PAYLOAD_TOO_LARGE", {"invalid_input", 413}, "The request body is too large"},
      {431,
       "REQUEST_HEADER_FIELDS_TOO_LARGE",
       {"invalid_input", 431},
       "The request headers are too large"},
      {500, "INTERNAL_SERVER_ERROR", "internal_error", "Something went wrong"},
  };
  // The transport refuses a malformed request with 400.
  Refusal refusal{400, "BAD_REQUEST", {"invalid_input", 400}, "Bad request"};
  // The default entry stands unless the table knows the status. A 413, for example, replaces the
  // whole entry, so the auth code, portal error and text change together.
  for (const auto& known : kRefusals) {
    if (known.status == status) refusal = known;
  }
  const std::string what = refusal.text;
  http::Response response;
  if (is_auth_path(request.path)) {
    response = auth_error(status, refusal.auth_code, what);
  } else if (is_api_path(request.path)) {
    response = portal_error(refusal.portal);
  } else if (is_storage_path(request.path)) {
    response = portal_error(status == 413 ? ApiError("file_too_large") : refusal.portal);
  } else {
    response = text_response(status, what);
  }
  // The origin lookup uses the database, which may be the very thing that failed. handle() calls
  // this method from its catch block, so an exception that left here would escape handle() as well
  // and no response would be returned.
  try {
    if (is_api_path(request.path) || is_storage_path(request.path)) {
      if (const auto origin = trusted_request_origin(request)) add_cors_headers(response, *origin);
    }
  } catch (const std::exception&) {
    // The answer stays a plain error without CORS headers.
  }
  add_safety_headers(response);
  return response;
}

}  // namespace vellumdesk
