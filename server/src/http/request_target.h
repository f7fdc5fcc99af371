#pragma once

#include <string_view>

#include "http/message.h"

namespace vellumdesk::http {

// Fills Request::path (percent-decoded) and Request::query ("+" read as a space) from an
// origin-form request target such as /api/x?a=1. False when the target is not one.
bool read_request_target(std::string_view target, Request& request);

}  // namespace vellumdesk::http
