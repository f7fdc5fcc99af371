#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// Comment threads on file versions: the general thread, threads pinned to a place or a moment,
// replies, edits, deletions, resolving and reading. Who may see a version decides who may see
// and write its comments.
void add_comment_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
