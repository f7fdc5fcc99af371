#pragma once

#include <cstdint>
#include <string>

#include "db/database.h"

namespace vellumdesk::storage_usage {

// The limit of an organisation without a limit of its own: 10 GiB.
inline constexpr std::int64_t kDefaultLimitBytes = 10LL * 1024 * 1024 * 1024;

struct Usage {
  std::int64_t used_bytes = 0;
  std::int64_t limit_bytes = kDefaultLimitBytes;
};

Usage of(db::Connection& db, const std::string& organization_id);
// Adds (or, negative, gives back) bytes; the figure never drops below zero.
void add(db::Connection& db, const std::string& organization_id, std::int64_t bytes);

}  // namespace vellumdesk::storage_usage
