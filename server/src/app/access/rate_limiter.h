#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/clock.h"

namespace vellumdesk {

// Allows at most `limit` events per key within a sliding window.
class RateLimiter {
 public:
  RateLimiter(std::size_t limit, Millis window) : limit_(limit), window_(window) {}

  // Records an event; when the key is over its limit, records nothing and returns how long
  // until the next event is allowed.
  std::optional<Millis> try_acquire(const std::string& key, Millis now);

 private:
  void forget_idle_keys(Millis now);

  std::size_t limit_;
  Millis window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Millis>> events_;
};

}  // namespace vellumdesk
