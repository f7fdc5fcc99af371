#pragma once

#include <string>

#include "core/clock.h"

namespace vellumdesk {

// ISO 8601 in UTC with milliseconds and a trailing Z, e.g. 2026-12-15T01:49:01.488Z.
std::string iso_timestamp(Millis at);

}  // namespace vellumdesk
