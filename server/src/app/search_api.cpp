/*
 * Answers a search by name as a JSON array. The handler checks the query and the limit, takes from
 * the membership which clients the caller may see, and passes that scope to the store's search.
 * File hits go through one more access check before they are turned into JSON.
 */
#include "app/search_api.h"

#include <charconv>

#include "app/file_access.h"
#include "app/portal_routes.h"
#include "app/responses.h"
#include "store/search.h"

namespace vellumdesk {
namespace {

constexpr std::size_t kDefaultLimit = 20;
constexpr std::size_t kMostHits = 50;
// Longer than any name the portal accepts, with room for several words.
constexpr std::size_t kLongestQuery = 1000;

// The requested number of hits, at most kMostHits; nullopt when `limit` is not a positive
// whole number.
std::optional<std::size_t> limit_of(const http::Request& request) {
  const auto text = request.query_value("limit");
  if (!text) return kDefaultLimit;
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // On overflow `from_chars` still moves `end` past all the digits and leaves `value` alone, so
  // thirty nines count as a valid limit and give 50. With a letter after them, `end` stops short
  // and the limit is refused below.
  if (error == std::errc::result_out_of_range && end == text->data() + text->size()) {
    return kMostHits;
  }
  // Refuses an empty text, "0", "-5" and "10a"; the last one parses as 10 but leaves `end` before
  // the letter.
  if (error != std::errc() || end != text->data() + text->size() || value == 0) {
    return std::nullopt;
  }
  return std::min(value, kMostHits);
}

const char* type_of(search::Kind kind) {
  switch (kind) {
    case search::Kind::file:
      return "file";
    case search::Kind::project:
      return "project";
    case search::Kind::client:
      return "client";
    case search::Kind::member:
      return "member";
  }
  return "";
}

Json hit_json(const search::Hit& hit) {
  Json out = {{"type", type_of(hit.kind)}, {"id", hit.id}, {"name", hit.name}};
  switch (hit.kind) {
    case search::Kind::file:
      out["clientName"] = hit.client_name;
      out["projectName"] = hit.project_name;
      break;
    case search::Kind::project:
      out["clientId"] = hit.client_id;
      out["clientName"] = hit.client_name;
      break;
    case search::Kind::client:
      break;
    case search::Kind::member:
      out["role"] = hit.role;
      break;
  }
  return out;
}

http::Response search_names(PortalCall& call, AppContext&) {
  const auto query = call.request.query_value("q");
  const auto limit = limit_of(call.request);
  // The query length is counted in bytes. An empty `q` passes this check and goes on to the
  // search.
  if (!query || query->size() > kLongestQuery || !limit) {
    return portal_error("invalid_input", 400);
  }
  const ClientScope scope = client_scope(call.membership);
  if (scope.sees_no_client) return json_response(Json::array());

  const search::Reader reader{call.organization.id, scope.only};
  Json out = Json::array();
  // The limit applies before the file check, so dropped files are not made up for: with a limit of
  // 20 and three files refused, at most 17 hits are answered.
  for (const auto& hit : search::find(call.db, *query, reader, *limit)) {
    // The index narrows by name; the file guard has the last word on what may be opened.
    if (hit.kind == search::Kind::file &&
        !visible_file(call.db, call.organization, call.membership, hit.id)) {
      continue;
    }
    out.push_back(hit_json(hit));
  }
  return json_response(out);
}

constexpr PortalRoute kRoutes[] = {
    {"GET", "/api/portal/search", search_names},
};

}  // namespace

void add_search_routes(http::Router& router, AppContext& ctx) {
  add_portal_table(router, ctx, kRoutes);
}

}  // namespace vellumdesk
