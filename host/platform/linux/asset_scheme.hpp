#pragma once

#include <webkit2/webkit2.h>

#include "asset_map.hpp"

namespace vellumdesk::linux_shell {

// Serves the embedded asset map under the private scheme of `context`. `assets` must
// outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetMap& assets);

}  // namespace vellumdesk::linux_shell
