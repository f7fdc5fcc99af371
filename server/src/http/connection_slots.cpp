/*
 * Keeps the open-connection count for each address under one mutex: take() raises it and returns a
 * Slot, whose destructor calls release() to lower it again.
 */
#include "http/connection_slots.h"

namespace vellumdesk::http {

std::optional<ConnectionSlots::Slot> ConnectionSlots::take(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto& count = open_[address];
  if (count >= per_address_) return std::nullopt;
  ++count;
  return Slot(*this, address);
}

void ConnectionSlots::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(address);
  if (found == open_.end()) return;
  if (--found->second == 0) open_.erase(found);
}

}  // namespace vellumdesk::http
