#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Upload tickets and their confirmation. The bytes themselves go to the storage service.
void add_upload_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
