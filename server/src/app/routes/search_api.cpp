#include "app/routes/search_api.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "app/access/file_access.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/names.h"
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
  if (error == std::errc::result_out_of_range && end == text->data() + text->size()) {
    return kMostHits;
  }
  if (error != std::errc() || end != text->data() + text->size() || value == 0) {
    return std::nullopt;
  }
  return std::min(value, kMostHits);
}

// Words to look for: UTF-8 holding nothing a name never holds, such as NUL or another control
// character; tabs and line breaks count as spaces between words.
bool is_query_text(std::string_view text) {
  const auto points = code_points_of(text);
  return points && std::none_of(points->begin(), points->end(), [](char32_t c) {
           return is_forbidden_in_name(c) && c != U'\t' && c != U'\n' && c != U'\r';
         });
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
  if (!query || query->size() > kLongestQuery || !is_query_text(*query) || !limit) {
    return portal_error({"invalid_input", 400});
  }
  Json out = Json::array();
  for (const auto& hit :
       openable_hits(call.db, call.organization, call.membership, *query, *limit)) {
    out.push_back(hit_json(hit));
  }
  return json_response(out);
}

constexpr Route kRoutes[] = {
    {"GET", "/api/portal/search", Guard::portal, search_names},
};

}  // namespace

std::vector<search::Hit> openable_hits(db::Connection& db, const Organization& organization,
                                       const Membership& membership, std::string_view query,
                                       std::size_t limit) {
  const ClientScope scope = client_scope(membership);
  if (scope.sees_no_client) return {};
  auto hits = search::find(db, query, {organization.id, scope.only}, limit);
  // The file rows were read under the listings' rules; what the index cannot see is whether
  // every folder above a file is open to the member. Hits share folders, so each is asked once.
  std::unordered_map<std::string, bool> open_folders;
  std::erase_if(hits, [&](const search::Hit& hit) {
    if (hit.kind != search::Kind::file) return false;
    auto [known, added] = open_folders.try_emplace(hit.folder_id, false);
    if (added) {
      known->second = visible_folder(db, organization, membership, hit.folder_id).has_value();
    }
    return !known->second;
  });
  return hits;
}

void add_search_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
