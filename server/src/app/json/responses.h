#pragma once

#include <string>

#include "app/json/api_errors.h"
#include "app/json/json_body.h"
#include "http/message.h"

namespace vellumdesk {

http::Response json_response(const Json& body, int status = 200);
// JSON text already written (JsonWriter), sent as json_response sends a tree.
http::Response json_text_response(std::string body, int status = 200);
// The authentication endpoints' error shape: {"code", "message"}.
http::Response auth_error(int status, const std::string& code, const std::string& message);
// An authentication error that carries only a message.
http::Response auth_message(int status, const std::string& message);
// The portal's error shape, {"error": {"code"}}, with the row's status.
http::Response portal_error(ApiError error);
// The same with more fields beside the code, e.g. {"error": {"code", "limitBytes"}}.
http::Response portal_error(ApiError error, Json fields);

}  // namespace vellumdesk
