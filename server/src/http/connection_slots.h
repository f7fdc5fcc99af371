#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace vellumdesk::http {

// Counts open connections per client address so that one source cannot take them all.
class ConnectionSlots {
 public:
  explicit ConnectionSlots(std::size_t per_address) : per_address_(per_address) {}

  // Holds one slot until destroyed.
  class Slot {
   public:
    Slot(ConnectionSlots& owner, std::string address)
        : owner_(&owner), address_(std::move(address)) {}
    Slot(Slot&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), address_(std::move(other.address_)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;
    ~Slot() {
      if (owner_) owner_->release(address_);
    }

   private:
    ConnectionSlots* owner_;
    std::string address_;
  };

  // nullopt when the address already holds its share.
  std::optional<Slot> take(const std::string& address);

 private:
  void release(const std::string& address);

  std::size_t per_address_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::size_t> open_;
};

}  // namespace vellumdesk::http
