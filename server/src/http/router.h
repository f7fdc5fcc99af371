#pragma once

#include <functional>
#include <string>
#include <vector>

#include "http/body_plan.h"
#include "http/message.h"

namespace vellumdesk::http {

using Handler = std::function<Response(Request&)>;
// Called with the request head alone; the plan says where the body goes (see body_plan.h).
using StreamHandler = std::function<BodyPlan(Request& head)>;

// Matches a method and a path pattern such as /api/portal/clients/{clientId}; the words in
// braces match one non-empty path segment each and land in Request::path_params.
class Router {
 public:
  void add(std::string method, const std::string& pattern, Handler handler);
  // A route whose body is streamed to the sink its handler returns instead of collected.
  void add_streamed(std::string method, const std::string& pattern, StreamHandler handler);

  enum class Match { found, wrong_method, no_path };
  struct Result {
    Match match = Match::no_path;
    const Handler* handler = nullptr;               // set for a route added with add()
    const StreamHandler* stream_handler = nullptr;  // set for a route added with add_streamed()
  };
  Result find(Request& request) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
    StreamHandler stream_handler;
  };
  std::vector<Route> routes_;
};

std::vector<std::string> split_path(const std::string& path);

}  // namespace vellumdesk::http
