#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Folders, their contents and paths, what a share of a folder would send, and the flat file
// lists.
void add_folder_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
