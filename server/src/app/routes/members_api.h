#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// The organisation's people and its clients' users: lists, invitations, permissions and
// removal. Only admins change them.
void add_member_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
