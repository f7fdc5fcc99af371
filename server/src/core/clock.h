#pragma once

#include <cstdint>
#include <functional>

namespace vellumdesk {

// Milliseconds since the Unix epoch, the one time unit kept in the database.
using Millis = std::int64_t;

// Where the server reads the time. Tests swap in a clock they can move forward.
using Clock = std::function<Millis()>;

Millis system_now();

}  // namespace vellumdesk
