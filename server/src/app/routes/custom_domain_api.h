#pragma once

#include "app/context.h"
#include "http/router.h"

namespace vellumdesk {

// An organisation's own domain: adding it, checking its DNS records and unlinking it. Once its
// records check out the server answers the host name for the organisation.
void add_custom_domain_routes(http::Router& router, AppContext& ctx);

}  // namespace vellumdesk
