#pragma once

#include "app/context.h"
#include "http/message.h"

namespace vellumdesk {

// /dev/outbox: the messages the server would have emailed, newest first. JSON for callers that
// accept application/json, otherwise a page for people.
http::Response outbox_page(AppContext& ctx, const http::Request& request);

}  // namespace vellumdesk
