/*
 * Reads JSON request bodies and picks typed fields out of them. read_request_json and
 * parse_json_body report trouble through their return value, while the field readers throw
 * ValidationError naming the key. Callers parse first, then check the shape with require_object,
 * then read fields.
 */
#include "app/json/json_body.h"

#include <algorithm>
#include <cctype>

namespace vellumdesk {

BodyProblem parse_json_body(const http::Request& request, Json& out) {
  const std::string type = to_lower(request.header("Content-Type").value_or(""));
  const std::string media = trim(type.substr(0, type.find(';')));
  // Parameters are cut off first, so "Application/JSON; charset=utf-8" passes. A missing type is
  // accepted just with an empty body; any other type is refused even then.
  if (media != "application/json") {
    if (!request.body.empty() || !media.empty()) return BodyProblem::unsupported_media_type;
  }
  if (trim(request.body).empty()) {
    out = Json::object();
    return BodyProblem::none;
  }
  // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
  out = Json::parse(request.body, nullptr, false);
  return out.is_discarded() ? BodyProblem::malformed : BodyProblem::none;
}

const Json& require_object(const Json& body) {
  if (!body.is_object()) throw ValidationError("the body must be a JSON object");
  return body;
}

// find() on a value that is not an object gives end(), so such a body is reported as a missing
// string.
std::string require_string(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end() || !found->is_string()) {
    throw ValidationError(std::string(key) + " must be a string");
  }
  return found->get<std::string>();
}

// Absent and null both give nullopt; nullable_string keeps them apart.
std::optional<std::string> optional_string(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw ValidationError(std::string(key) + " must be a string");
  return found->get<std::string>();
}

std::optional<std::optional<std::string>> nullable_string(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end()) return std::nullopt;
  // The explicit type makes a filled outer optional with an empty inner one; std::nullopt here
  // would read as absent.
  if (found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) throw ValidationError(std::string(key) + " must be a string or null");
  return std::optional<std::string>(found->get<std::string>());
}

std::string to_lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trim(const std::string& text) {
  const auto is_space = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto begin = std::find_if_not(text.begin(), text.end(), is_space);
  const auto end = std::find_if_not(text.rbegin(), text.rend(), is_space).base();
  // For blank text the forward search stops at the end and the backward one at the start, so begin
  // is not less than end and the result is empty.
  return begin < end ? std::string(begin, end) : std::string();
}

bool read_request_json(const http::Request& request, Json& out) {
  // Set before the method check, so GET and HEAD yield {} and any body they carry is ignored.
  out = Json::object();
  if (request.method == "GET" || request.method == "HEAD") return true;
  return parse_json_body(request, out) == BodyProblem::none;
}

}  // namespace vellumdesk
