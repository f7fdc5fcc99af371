#pragma once

#include <string>

#include "app/context.h"
#include "http/message.h"

namespace vellumdesk {

bool is_storage_path(const std::string& path);

// The storage service: PUT receives the bytes of an upload ticket, GET serves a version's
// bytes for a signed preview or download address, with byte ranges.
http::Response handle_storage_request(AppContext& ctx, http::Request& request);

}  // namespace vellumdesk
