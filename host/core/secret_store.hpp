#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vellumdesk {

// Why a secret store call failed: the store answered with an error, or could not be reached.
struct StoreError {
  enum class Kind { service_failure, access_failure };
  Kind kind;
  std::string message;
  // The store gave up waiting: the call may still take effect later (see late completions).
  bool timed_out = false;
};

// The answer of one store call. `secret` is set by a read that found the entry.
struct StoreResult {
  std::optional<StoreError> error;
  std::optional<std::string> secret;
};

using StoreCallback = std::function<void(StoreResult)>;

enum class StoreOperation { read, write, erase };

// The operating system's secret store holding the one session entry. Calls may complete
// later (on the same thread); each calls its callback exactly once.
class SecretStore {
 public:
  using LateListener = std::function<void(StoreOperation, const StoreResult&)>;

  virtual ~SecretStore() = default;
  virtual void read(StoreCallback done) = 0;
  virtual void write(const std::string& secret, StoreCallback done) = 0;
  // Removing a missing entry is a success.
  virtual void erase(StoreCallback done) = 0;

  // Told when a call that already answered with a time-out completes after all.
  void on_late_completion(LateListener listener) { late_listener_ = std::move(listener); }

 protected:
  void report_late(StoreOperation operation, const StoreResult& result) const {
    if (late_listener_) late_listener_(operation, result);
  }

 private:
  LateListener late_listener_;
};

// The entry's fixed coordinates in the store.
struct SessionEntry {
  static constexpr const char* account = "session";
};

}  // namespace vellumdesk
