#pragma once

#include <chrono>
#include <string>

#include "secret_store.hpp"

namespace vellumdesk::linux_shell {

// The session entry in the Secret Service (gnome-keyring, KWallet…) through libsecret:
// one item with the attributes service = <service> and account = "session". Calls are
// asynchronous on the GLib main loop and give up after `time_limit`, so an unreachable or
// prompting service never freezes the window.
class LibsecretStore : public SecretStore {
 public:
  explicit LibsecretStore(std::string service,
                          std::chrono::milliseconds time_limit = std::chrono::seconds(5));

  void read(StoreCallback done) override;
  void write(const std::string& secret, StoreCallback done) override;
  void erase(StoreCallback done) override;

 private:
  std::function<void(const StoreResult&)> late_reporter(StoreOperation operation) const;

  std::string service_;
  std::chrono::milliseconds time_limit_;
};

}  // namespace vellumdesk::linux_shell
