#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Files uploaded by clients: the organisation's list for staff and each user's own list.
void add_client_upload_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
