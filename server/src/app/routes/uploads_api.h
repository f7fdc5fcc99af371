#pragma once

#include <string>

#include "app/access/portal_request.h"
#include "app/context.h"
#include "http/router.h"
#include "store/upload_sessions.h"

namespace vellumdesk {

// Upload tickets and their confirmation. The bytes themselves go to the storage service.
void add_upload_routes(http::Router& router, AppContext& ctx);

// The signed address an upload session's bytes are put to, on the organisation's own host.
std::string upload_address(const PortalCall& call, AppContext& ctx,
                           const upload_sessions::UploadSession& session);

}  // namespace vellumdesk
