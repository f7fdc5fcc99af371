#pragma once

#include <string>

#include "app/context.h"
#include "http/body_plan.h"
#include "http/message.h"

namespace vellumdesk {

bool is_storage_path(const std::string& path);

// An upload to the storage service: the signed address, the ticket and the content type are
// checked when the head arrives, before any byte of the body is read; the body then streams to
// disk, up to 524,288,000 bytes.
http::BodyPlan plan_storage_body(AppContext& ctx, http::Request& head);

// A signed preview or download address: the version's bytes streamed from disk, with ranges.
http::Response handle_storage_request(AppContext& ctx, http::Request& request);

}  // namespace vellumdesk
