#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// One file: read, rename, move, archive, a client's deletion of their own upload, and the
// list of its versions.
void add_file_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
