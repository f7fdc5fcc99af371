/*
 * Limits events per key with a sliding window of timestamps, oldest first, under one mutex.
 */
#include "app/access/rate_limiter.h"

namespace vellumdesk {

std::optional<Millis> RateLimiter::try_acquire(const std::string& key, Millis now) {
  std::lock_guard lock(mutex_);
  // Sweeping only above 10,000 keys spares most calls a walk over the whole map.
  if (events_.size() > 10'000) forget_idle_keys(now);
  auto& times = events_[key];
  while (!times.empty() && times.front() <= now - window_) times.pop_front();
  // With limit 3, window 1000 and events at 100, 400 and 900, a call at 1000 must wait 100; at
  // 1100 the oldest has expired.
  if (times.size() >= limit_) return times.front() + window_ - now;
  times.push_back(now);
  return std::nullopt;
}

void RateLimiter::forget_idle_keys(Millis now) {
  std::erase_if(events_, [&](const auto& entry) {
    return entry.second.empty() || entry.second.back() <= now - window_;
  });
}

}  // namespace vellumdesk
