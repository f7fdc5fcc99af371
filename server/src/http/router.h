#pragma once

#include <functional>
#include <string>
#include <vector>

#include "http/message.h"

namespace vellumdesk::http {

using Handler = std::function<Response(Request&)>;

// Matches a method and a path pattern such as /api/portal/clients/{clientId}; the words in
// braces match one non-empty path segment each and land in Request::path_params.
class Router {
 public:
  void add(std::string method, const std::string& pattern, Handler handler);

  enum class Match { found, wrong_method, no_path };
  struct Result {
    Match match = Match::no_path;
    const Handler* handler = nullptr;
  };
  Result find(Request& request) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
  };
  std::vector<Route> routes_;
};

std::vector<std::string> split_path(const std::string& path);

}  // namespace vellumdesk::http
