/*
 * Splits a request target into a decoded path and its query parameters, leaving the parsing to
 * Boost.URL.
 */
#include "http/request_target.h"

#include <boost/url/parse.hpp>

namespace vellumdesk::http {

bool read_request_target(std::string_view target, Request& request) {
  const auto parsed = boost::urls::parse_origin_form(target);
  if (!parsed) return false;
  request.path = parsed->path();
  // A %00 decodes to a NUL, which would cut the path short wherever it is used as a C string. The
  // path is already overwritten when this returns false.
  if (request.path.find('\0') != std::string::npos) return false;
  request.query.clear();
  boost::urls::encoding_opts options;
  options.space_as_plus = true;
  for (const auto& param : parsed->params(options)) request.query.emplace(param.key, param.value);
  return true;
}

}  // namespace vellumdesk::http
