#pragma once

#include <optional>
#include <string>

#include "app/context.h"
#include "store/records.h"

namespace vellumdesk {

// The organisation a request's host name (lower case, no port) acts in: <slug>.<portal domain>,
// or a custom domain whose records have been verified.
std::optional<Organization> organization_of_host(const AppContext& ctx, db::Connection& db,
                                                 const std::string& host_name);

}  // namespace vellumdesk
