#pragma once

#include <deque>
#include <functional>
#include <string>

#include "command_bridge.hpp"
#include "secret_store.hpp"

namespace vellumdesk {

bool is_valid_utf8(std::string_view text);

// The three session commands over a secret store. Commands run one at a time in the
// order they arrive; each finishes its store call before the next starts.
class SessionVault {
 public:
  // `on_stored` runs after a successful keychain_set, before the page hears of it.
  SessionVault(SecretStore& store, std::function<void(const std::string&)> on_stored = {});

  void register_commands(CommandBridge& bridge);

  void get(Responder respond);
  void set(const nlohmann::json& args, Responder respond);
  void erase(Responder respond);

 private:
  void enqueue(std::function<void(std::function<void()> finished)> job);
  void run_next();

  SecretStore& store_;
  std::function<void(const std::string&)> on_stored_;
  std::deque<std::function<void(std::function<void()>)>> queue_;
  bool running_ = false;
};

std::string store_error_text(const StoreError& error);

}  // namespace vellumdesk
