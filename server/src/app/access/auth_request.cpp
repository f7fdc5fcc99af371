/*
 * Wraps authentication handlers into ordinary HTTP handlers. A request passes through body
 * parsing, connection lending and, for signed_in routes, the session lookup; the first step that
 * fails answers at once and the handler doesn't run.
 */
#include "app/access/auth_request.h"

#include <optional>

#include "app/json/responses.h"

namespace vellumdesk {
namespace {

http::Response unauthorized() { return auth_error(401, "UNAUTHORIZED", "Unauthorized"); }

http::Response validation_error(const std::string& message) {
  return auth_error(400, "VALIDATION_ERROR", message);
}

}  // namespace

http::Handler auth_endpoint(AppContext& ctx, AuthAccess access, AuthHandler handler) {
  return [&ctx, access, handler](http::Request& request) {
    // Requests other than POST skip parsing, so their handlers see an empty object rather than a
    // null value.
    Json body = Json::object();
    if (request.method == "POST") {
      switch (parse_json_body(request, body)) {
        case BodyProblem::unsupported_media_type:
          return auth_error(415, "UNSUPPORTED_MEDIA_TYPE", "Content-Type must be application/json");
        case BodyProblem::malformed:
          return auth_error(400, "BAD_REQUEST", "Invalid JSON in request body");
        case BodyProblem::none:
          break;
      }
      if (!body.is_object()) return validation_error("The body must be a JSON object");
    }
    auto db = ctx.database.acquire();
    std::optional<CurrentSession> current;
    if (access == AuthAccess::signed_in) {
      current = current_session(ctx, *db, request);
      if (!current) return unauthorized();
    }
    // The call only borrows locals of this lambda, so a handler must not keep it past its return.
    // On `anyone` routes current is null even when the request carries a session, so session()
    // must not be used there.
    AuthCall call{ctx, request, body, *db, current ? &*current : nullptr};
    try {
      return handler(call);
    } catch (const ValidationError& error) {
      return validation_error(error.what());
    }
  };
}

}  // namespace vellumdesk
