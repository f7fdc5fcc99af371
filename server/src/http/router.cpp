/*
 * Matches request paths against registered patterns, both cut up by the same split function and
 * compared segment by segment. Routes are tried in the order they were added, and the first that
 * fits both path and method wins. The result points into the route table, so adding a route
 * afterwards can leave it dangling.
 */
#include "http/router.h"

namespace vellumdesk::http {
namespace {

// At least one character must stand between the braces; "{}" is matched literally.
bool is_param(const std::string& segment) {
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

}  // namespace

std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string::npos ? path.size() : slash;
    // Drops only the empty piece before a leading slash. "/a/b" gives "a" and "b", while "/a/"
    // gives "a" and an empty segment, so it does not match "/a".
    if (start != 0 || end != 0) segments.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

void Router::add(std::string method, const std::string& pattern, Handler handler) {
  routes_.push_back({std::move(method), split_path(pattern), std::move(handler), {}});
}

void Router::add_streamed(std::string method, const std::string& pattern, StreamHandler handler) {
  routes_.push_back({std::move(method), split_path(pattern), {}, std::move(handler)});
}

Router::Result Router::find(Request& request) const {
  const auto segments = split_path(request.path);
  Result result;
  for (const auto& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    std::map<std::string, std::string> params;
    bool matches = true;
    for (std::size_t i = 0; i < segments.size() && matches; ++i) {
      if (is_param(route.segments[i])) {
        matches = !segments[i].empty();
        params[route.segments[i].substr(1, route.segments[i].size() - 2)] = segments[i];
      } else {
        matches = route.segments[i] == segments[i];
      }
    }
    if (!matches) continue;
    if (route.method != request.method) {
      // The search goes on, since a later route may have the same path with the right method.
      result.match = Match::wrong_method;
      continue;
    }
    // Set only on a full match, so routes that failed leave no parameters behind.
    request.path_params = std::move(params);
    if (route.stream_handler) return {Match::found, nullptr, &route.stream_handler};
    return {Match::found, &route.handler, nullptr};
  }
  return result;
}

}  // namespace vellumdesk::http
