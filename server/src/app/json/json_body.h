#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "http/message.h"

namespace vellumdesk {

using Json = nlohmann::json;

// A field is missing or has the wrong type. Auth routes answer VALIDATION_ERROR, portal
// routes invalid_input.
struct ValidationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class BodyProblem { none, unsupported_media_type, malformed };

// Parses a JSON request body. An empty body counts as {}. The value may be any JSON; callers
// that need an object use require_object.
BodyProblem parse_json_body(const http::Request& request, Json& out);

// The body of a portal request: {} for GET and HEAD, else the parsed JSON. False when the body
// is not usable JSON (the caller answers invalid_input).
bool read_request_json(const http::Request& request, Json& out);

const Json& require_object(const Json& body);
std::string require_string(const Json& body, const char* key);
std::optional<std::string> optional_string(const Json& body, const char* key);
// Distinguishes absent (outer nullopt) from an explicit null (inner nullopt).
std::optional<std::optional<std::string>> nullable_string(const Json& body, const char* key);

std::string to_lower(std::string text);
std::string trim(const std::string& text);

}  // namespace vellumdesk
