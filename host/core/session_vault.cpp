/*
 * Serves the page's commands to read, set and delete one stored secret, running one job at a time.
 * Each command queues a job through enqueue(), and the job calls `finished` at its end to start
 * the next. settle() records a set or delete as the last success or, after a time-out, as in
 * doubt. If a timed-out call completes after all, on_late_completion() may queue a repair that
 * restores what the page last saw succeed.
 */
#include "session_vault.hpp"

#include <memory>

namespace vellumdesk {

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t code;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      length = 2;
      code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      code = byte & 0x07;
    } else {
      return false;
    }
    // A sequence cut short at the end of the text is refused before its missing bytes would be
    // read.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Reject overlong forms, surrogates and values beyond Unicode.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the minimum of 0x80 for two bytes, and are refused as
    // overlong.
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string store_error_text(const StoreError& error) {
  switch (error.kind) {
    case StoreError::Kind::access_failure:
      return "Couldn't access platform secure storage: " + error.message;
    case StoreError::Kind::service_failure:
      break;
  }
  return "Platform secure storage failure: " + error.message;
}

SessionVault::SessionVault(SecretStore& store, std::function<void(const std::string&)> on_session)
    : store_(store), on_session_(std::move(on_session)) {
  // The listener holds `this`, so no late report may arrive once the vault is gone.
  store_.on_late_completion(
      [this](StoreOperation operation, const StoreResult&) { on_late_completion(operation); });
}

// An error other than a time-out leaves no record: the change counts as not made.
void SessionVault::settle(const Change& change, const StoreResult& result) {
  if (!result.error) {
    last_success_ = change;
  } else if (result.error->timed_out) {
    in_doubt_.push_back(change);
  }
}

// Whatever the late outcome (it may also be an error after the change took effect), the
// store is brought back to what the page last saw succeed.
void SessionVault::on_late_completion(StoreOperation operation) {
  const bool write = operation == StoreOperation::write;
  // The store reports only the kind of call, so the oldest change of that kind is taken as the
  // late one. Writes carry a value, removals none.
  auto late = in_doubt_.begin();
  while (late != in_doubt_.end() && late->value.has_value() != write) ++late;
  if (late == in_doubt_.end()) return;  // a repair of our own
  const Change change = *late;
  in_doubt_.erase(late);
  // Say write 4 timed out and write 5 succeeded: when 4 lands late it may have overwritten 5, so
  // the value of 5 is written again.
  if (last_success_ && last_success_->sequence > change.sequence) {
    reapply(last_success_->value);
  } else if (change.value) {
    // The write the page saw fail gives way to what was there before it, as far as known.
    reapply(last_success_ ? last_success_->value : std::nullopt);
  }
  // A late removal the page saw fail only does what the person wanted: nothing to repair.
}

// Queued like a command, so it reaches the store after everything the page asked before.
void SessionVault::reapply(std::optional<std::string> value) {
  // A repair skips settle(), so it never counts as a success the page saw, nor as a change in
  // doubt. The queue moves on whatever its result.
  enqueue([this, value](std::function<void()> finished) {
    auto done = [finished](StoreResult) { finished(); };
    if (value) {
      store_.write(*value, done);
    } else {
      store_.erase(done);
    }
  });
}

void SessionVault::register_commands(CommandBridge& bridge) {
  bridge.register_command(commands::kKeychainGet,
                          [this](const nlohmann::json&, Responder respond) { get(respond); });
  bridge.register_command(
      commands::kKeychainSet,
      [this](const nlohmann::json& args, Responder respond) { set(args, respond); });
  bridge.register_command(commands::kKeychainDelete,
                          [this](const nlohmann::json&, Responder respond) { erase(respond); });
}

void SessionVault::get(Responder respond) {
  enqueue([this, respond](std::function<void()> finished) {
    store_.read([this, respond, finished](StoreResult result) {
      if (result.error) {
        respond(refuse(store_error_text(*result.error)));
      } else if (!result.secret) {
        // A missing entry is answered with null, not with an error.
        respond(CommandOutcome(nullptr));
      } else if (!is_valid_utf8(*result.secret)) {
        respond(refuse("Data is not UTF-8 encoded"));
      } else {
        if (on_session_) on_session_(*result.secret);
        respond(CommandOutcome(*result.secret));
      }
      // Comes last, so the next job starts only after this command has been answered.
      finished();
    });
  });
}

void SessionVault::set(const nlohmann::json& args, Responder respond) {
  auto value = args.find("value");
  if (value == args.end() || !value->is_string()) {
    // Refused at once without queueing, so this answer can overtake those of earlier commands
    // still waiting.
    respond(refuse(missing_string_argument(commands::kKeychainSet, "value")));
    return;
  }
  // The text is copied into the job, which may run after `args` is gone.
  enqueue([this, respond, text = value->get<std::string>()](std::function<void()> finished) {
    // Numbered when the job starts, so the numbers follow the order in which changes reach the
    // store.
    const Change change{next_sequence_++, text};
    store_.write(text, [this, respond, finished, text, change](StoreResult result) {
      settle(change, result);
      if (result.error) {
        respond(refuse(store_error_text(*result.error)));
      } else {
        if (on_session_) on_session_(text);
        respond(CommandOutcome(nullptr));
      }
      finished();
    });
  });
}

void SessionVault::erase(Responder respond) {
  enqueue([this, respond](std::function<void()> finished) {
    // The absent value marks a removal, which is what on_late_completion() matches on.
    const Change change{next_sequence_++, std::nullopt};
    store_.erase([this, respond, finished, change](StoreResult result) {
      settle(change, result);
      respond(result.error ? refuse(store_error_text(*result.error)) : CommandOutcome(nullptr));
      finished();
    });
  });
}

void SessionVault::enqueue(std::function<void(std::function<void()>)> job) {
  queue_.push_back(std::move(job));
  // When idle, the job starts inside this call, so a store that answers at once responds before
  // enqueue() returns.
  if (!running_) run_next();
}

void SessionVault::run_next() {
  if (queue_.empty()) {
    running_ = false;
    return;
  }
  running_ = true;
  // Taken off the queue before it runs, because a job that finishes at once calls run_next() again
  // from within and must find the following job in front. A job that never calls `finished` would
  // hold up all later ones.
  auto job = std::move(queue_.front());
  queue_.pop_front();
  job([this] { run_next(); });
}

}  // namespace vellumdesk
