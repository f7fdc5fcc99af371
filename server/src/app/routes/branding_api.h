#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// The organisation's brand colour and logo: reading and changing them, the logo's upload
// through the storage service, and the logo itself, served sanitised and inert.
void add_branding_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
