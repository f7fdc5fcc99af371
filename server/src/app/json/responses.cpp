/*
 * Builds the JSON responses, with the tree and error variants all ending in json_text_response,
 * which sets the status and forbids caching.
 */
#include "app/json/responses.h"

#include <utility>

namespace vellumdesk {

http::Response json_response(const Json& body, int status) {
  // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
  // would throw on a string with broken bytes.
  return json_text_response(body.dump(-1, ' ', false, Json::error_handler_t::replace), status);
}

http::Response json_text_response(std::string body, int status) {
  http::Response response;
  response.status = status;
  response.body = std::move(body);
  response.set_header("Cache-Control", "no-store");
  return response;
}

http::Response auth_error(int status, const std::string& code, const std::string& message) {
  return json_response({{"code", code}, {"message", message}}, status);
}

http::Response auth_message(int status, const std::string& message) {
  return json_response({{"message", message}}, status);
}

http::Response portal_error(ApiError error) { return portal_error(error, Json::object()); }

http::Response portal_error(ApiError error, Json fields) {
  // Written after the caller's fields, so a "code" among them is overwritten by the error's own.
  fields["code"] = error.code();
  return json_response({{"error", std::move(fields)}}, error.status());
}

}  // namespace vellumdesk
