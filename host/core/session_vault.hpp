#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "command_bridge.hpp"
#include "secret_store.hpp"

namespace vellumdesk {

bool is_valid_utf8(std::string_view text);

// The three session commands over a secret store. Commands run one at a time in the
// order they arrive; each finishes its store call before the next starts.
//
// A change that timed out is reported to the page as failed, yet the store may carry it
// out later. When it does, the vault puts the store back in line with what the page was
// told: the outcome of a later successful change is applied again, and a session write
// the page saw fail is undone, so no token stays behind.
class SessionVault {
 public:
  // `on_session` runs with every session text the page is about to hear of: after a successful
  // keychain_set, and after a keychain_get that found one, before the page gets the answer.
  SessionVault(SecretStore& store, std::function<void(const std::string&)> on_session = {});

  void register_commands(CommandBridge& bridge);

  void get(Responder respond);
  void set(const nlohmann::json& args, Responder respond);
  void erase(Responder respond);

 private:
  // A change the page was told about, numbered in the order the changes started.
  struct Change {
    std::uint64_t sequence;
    std::optional<std::string> value;  // written text, or none for a removal
  };

  void enqueue(std::function<void(std::function<void()> finished)> job);
  void run_next();
  void settle(const Change& change, const StoreResult& result);
  void on_late_completion(StoreOperation operation);
  void reapply(std::optional<std::string> value);

  SecretStore& store_;
  std::uint64_t next_sequence_ = 0;
  std::optional<Change> last_success_;
  // Timed-out changes still under way in the store, oldest first.
  std::deque<Change> in_doubt_;
  std::function<void(const std::string&)> on_session_;
  std::deque<std::function<void(std::function<void()>)>> queue_;
  bool running_ = false;
};

std::string store_error_text(const StoreError& error);

}  // namespace vellumdesk
