/*
 * Drives SessionVault through a CommandBridge, as a page would, against an in-memory store. A test
 * sets what the store holds and how it will answer, invokes keychain commands, then looks at the
 * outcome, the store's entry, its call log and the session texts handed to the host callback. The
 * fake answers on the spot unless told to hold, so a result can be read as soon as a call returns.
 * Late completions are played by hand with finish_late(), which runs the delayed changes and
 * reports them.
 */
#include "session_vault.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vellumdesk {
namespace {

// An in-memory store that can be told to fail, and to hold its answers back so the
// order in which commands reach it can be seen.
class FakeStore : public SecretStore {
 public:
  std::optional<std::string> entry;
  // Used up by the next read, or by the next write or erase that does not time out.
  std::optional<StoreError> next_error;
  bool hold = false;
  // Answers kept back while hold is set, oldest first; the change itself has already been made by
  // then.
  std::vector<StoreCallback> held;
  std::vector<std::string> calls;
  // The next change answers with a time-out at once and takes effect only when
  // finish_late() runs, as a Secret Service that answers after the time limit would.
  bool time_out_next = false;
  std::vector<std::function<void()>> late;

  void finish_late() {
    // Taken out first, because a reported change can make the vault start another one, which may
    // add to late while this loop runs.
    auto pending = std::move(late);
    late.clear();
    for (auto& finish : pending) finish();
  }

  void read(StoreCallback done) override {
    calls.push_back("read");
    answer(std::move(done), StoreResult{take_error(), entry});
  }
  void write(const std::string& secret, StoreCallback done) override {
    calls.push_back("write " + secret);
    // The time-out has been answered before the late change is even stored, so the caller has
    // already gone on as if the write had failed.
    if (take_time_out(done)) {
      late.push_back([this, secret] {
        entry = secret;
        report_late(StoreOperation::write, {});
      });
      return;
    }
    auto error = take_error();
    if (!error) entry = secret;
    answer(std::move(done), StoreResult{error, {}});
  }
  void erase(StoreCallback done) override {
    calls.push_back("erase");
    if (take_time_out(done)) {
      late.push_back([this] {
        entry.reset();
        report_late(StoreOperation::erase, {});
      });
      return;
    }
    auto error = take_error();
    if (!error) entry.reset();
    answer(std::move(done), StoreResult{error, {}});
  }

 private:
  bool take_time_out(const StoreCallback& done) {
    // exchange() clears the flag as it reads it, before done runs, so a command started from
    // inside done does not time out as well.
    if (!std::exchange(time_out_next, false)) return false;
    done(StoreResult{StoreError{StoreError::Kind::access_failure, "no answer", true}, {}});
    return true;
  }
  std::optional<StoreError> take_error() { return std::exchange(next_error, std::nullopt); }
  void answer(StoreCallback done, StoreResult result) {
    if (hold) {
      // The result is fixed now; the argument given when the held answer is released is ignored,
      // so a test can pass an empty one.
      held.push_back([done, result](StoreResult) { done(result); });
    } else {
      done(result);
    }
  }
};

struct VaultFixture : ::testing::Test {
  // The store and the list come before the vault, which refers to both, so they are built first
  // and destroyed last.
  FakeStore store;
  std::vector<std::string> sessions_seen;
  SessionVault vault{store, [this](const std::string& text) { sessions_seen.push_back(text); }};
  CommandBridge bridge{main_window_grants()};

  VaultFixture() { vault.register_commands(bridge); }

  CommandOutcome call(std::string_view name, nlohmann::json args = nlohmann::json::object()) {
    // Stays a refusal if the command never answers. The lambda writes to this local, so call()
    // only suits answers that arrive before invoke_with returns, not a store on hold.
    CommandOutcome outcome = refuse("no answer");
    bridge.invoke_with(name, args, [&](CommandOutcome answer) { outcome = std::move(answer); });
    return outcome;
  }
};

TEST_F(VaultFixture, StoresReadsReplacesAndDeletesTheSession) {
  EXPECT_EQ(call("keychain_get").value(), nullptr);
  const std::string first = R"({"slug":"acme","token":"tökén ✓ 🎨"})";
  EXPECT_TRUE(call("keychain_set", {{"value", first}}).has_value());
  EXPECT_EQ(call("keychain_get").value(), first);
  EXPECT_TRUE(call("keychain_set", {{"value", "second"}}).has_value());
  EXPECT_EQ(call("keychain_get").value(), "second");
  EXPECT_TRUE(call("keychain_delete").has_value());
  EXPECT_TRUE(call("keychain_delete").has_value());
  CommandOutcome after = call("keychain_get");
  EXPECT_TRUE(after.has_value());
  EXPECT_EQ(after.value(), nullptr);
  // Two writes and two reads that found something give four texts; the two reads that found
  // nothing add none.
  EXPECT_EQ(sessions_seen, (std::vector<std::string>{first, first, "second", "second"}));
}

// The host acts on a session (trusting its portal's host) before the page can use it.
TEST_F(VaultFixture, TellsTheHostOfASessionBeforeThePageHearsOfIt) {
  const struct {
    const char* command;
    nlohmann::json args;
  } cases[] = {{"keychain_set", {{"value", "written"}}},
               {"keychain_get", nlohmann::json::object()}};
  // The keychain_get row depends on the keychain_set row having left its text in the store.
  for (const auto& c : cases) {
    sessions_seen.clear();
    std::size_t seen_when_answered = 0;
    // The size is taken inside the answer: 0 there would mean the page heard first.
    bridge.invoke_with(c.command, c.args,
                       [&](CommandOutcome) { seen_when_answered = sessions_seen.size(); });
    EXPECT_EQ(seen_when_answered, 1u) << c.command;
    EXPECT_EQ(sessions_seen, std::vector<std::string>{"written"}) << c.command;
  }
  // Nothing stored, a failed read and text that is not UTF-8 are no session.
  sessions_seen.clear();
  store.entry.reset();
  (void)call("keychain_get");
  store.entry = "kept";
  // The entry is still there and the fake returns it beside the error, so this checks that the
  // error wins.
  store.next_error = StoreError{StoreError::Kind::service_failure, "down", false};
  (void)call("keychain_get");
  store.entry = std::string("\xff\xfe");
  (void)call("keychain_get");
  EXPECT_TRUE(sessions_seen.empty());
}

TEST_F(VaultFixture, SetRefusesAMissingOrNonStringValueWithoutTouchingTheStore) {
  store.entry = "kept";
  const nlohmann::json bad_args[] = {nlohmann::json::object(),
                                     {{"value", 42}},
                                     {{"value", nullptr}},
                                     {{"value", {"a"}}},
                                     {{"Value", "x"}}};
  for (const auto& args : bad_args) {
    CommandOutcome outcome = call("keychain_set", args);
    EXPECT_FALSE(outcome.has_value()) << args.dump();
    EXPECT_EQ(outcome.error(),
              "invalid arguments for command keychain_set: `value` must be a string");
  }
  // An empty log shows that the arguments are judged before the store is asked, not merely that
  // the entry survived.
  EXPECT_TRUE(store.calls.empty());
  EXPECT_EQ(store.entry, "kept");
  EXPECT_TRUE(sessions_seen.empty());
}

TEST_F(VaultFixture, StoreFailuresBecomeThePlatformErrorTexts) {
  using K = StoreError::Kind;
  const struct {
    const char* command;
    StoreError error;
    const char* text;
  } cases[] = {
      {"keychain_get",
       {K::service_failure, "Object does not exist"},
       "Platform secure storage failure: Object does not exist"},
      {"keychain_set",
       {K::service_failure, "Collection is locked"},
       "Platform secure storage failure: Collection is locked"},
      {"keychain_delete",
       {K::access_failure, "The name org.freedesktop.secrets was not provided"},
       "Couldn't access platform secure storage: The name org.freedesktop.secrets was not "
       "provided"},
      {"keychain_get",
       {K::access_failure, "no answer within 5 seconds"},
       "Couldn't access platform secure storage: no answer within 5 seconds"},
  };
  for (const auto& c : cases) {
    store.next_error = c.error;
    CommandOutcome outcome = call(c.command, {{"value", "v"}});
    EXPECT_FALSE(outcome.has_value()) << c.command;
    EXPECT_EQ(outcome.error(), c.text);
  }
  EXPECT_TRUE(sessions_seen.empty());
}

TEST_F(VaultFixture, StoredBytesThatAreNotUtf8AreRefused) {
  // In turn: bytes that UTF-8 never uses, a lead byte with nothing after it, an overlong form, and
  // an encoded surrogate.
  for (const char* bytes : {"\xff\xfe", "caf\xc3", "\xc0\xaf", "\xed\xa0\x80"}) {
    store.entry = bytes;
    CommandOutcome outcome = call("keychain_get");
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), "Data is not UTF-8 encoded");
  }
}

TEST_F(VaultFixture, CommandsReachTheStoreOneAtATimeInArrivalOrder) {
  store.hold = true;
  std::vector<std::string> answers;
  auto record = [&](std::string label) {
    return [&answers, label](CommandOutcome o) {
      answers.push_back(label + (o.has_value() ? " ok" : " failed"));
    };
  };
  bridge.invoke_with("keychain_set", nlohmann::json{{"value", "a"}}, record("set"));
  bridge.invoke_with("keychain_get", nlohmann::json::object(), record("get"));
  bridge.invoke_with("keychain_delete", nlohmann::json::object(), record("delete"));
  // Three commands are in, yet one call is out: its answer is on hold and the other two wait in
  // the vault's queue.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"write a"}));
  while (!store.held.empty()) {
    // Removed before it is run, because the answer lets the vault start the next command, which
    // adds its own held answer to the same vector.
    auto next = std::move(store.held.front());
    store.held.erase(store.held.begin());
    next({});
  }
  EXPECT_EQ(store.calls, (std::vector<std::string>{"write a", "read", "erase"}));
  EXPECT_EQ(answers, (std::vector<std::string>{"set ok", "get ok", "delete ok"}));
}

// Each step: a command, whether the store times out on it, and whether the late changes
// land after it.
struct VaultStep {
  const char* command;  // "set <text>" or "delete"
  bool times_out;
  bool late_lands_after;
};

TEST_F(VaultFixture, ChangesThatCompleteAfterTheirTimeOutLeaveWhatThePageWasTold) {
  // Take the third row: the removal times out, b is written and reported, then the removal lands
  // and empties the entry. The vault has to write b again for the row to end with b.
  const struct {
    const char* name;
    std::optional<std::string> initial;
    std::vector<VaultStep> steps;
    std::optional<std::string> entry;
  } cases[] = {
      {"a write seen failing leaves no token", std::nullopt, {{"set a", true, true}}, std::nullopt},
      {"a write seen failing gives way to the session before it",
       std::nullopt,
       {{"set a", false, false}, {"set b", true, true}},
       "a"},
      {"a late removal does not take a newer session with it",
       "old",
       {{"delete", true, false}, {"set b", false, true}},
       "b"},
      {"a late removal after sign-out stays a removal",
       std::nullopt,
       {{"set a", false, false}, {"delete", true, true}},
       std::nullopt},
      {"a late write does not bring back a token after sign-out",
       std::nullopt,
       {{"set a", true, false}, {"delete", false, true}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new store and vault, since a vault remembers earlier changes and would carry
    // them into the next row.
    FakeStore fresh;
    fresh.entry = c.initial;
    SessionVault local{fresh};
    CommandBridge commands{main_window_grants()};
    local.register_commands(commands);
    for (const auto& step : c.steps) {
      fresh.time_out_next = step.times_out;
      const std::string command = step.command;
      CommandOutcome outcome = refuse("no answer");
      auto record = [&](CommandOutcome o) { outcome = std::move(o); };
      if (command == "delete") {
        commands.invoke_with("keychain_delete", nlohmann::json::object(), record);
      } else {
        commands.invoke_with("keychain_set", {{"value", command.substr(4)}}, record);
      }
      EXPECT_EQ(outcome.has_value(), !step.times_out) << command;
      if (step.times_out) {
        EXPECT_EQ(outcome.error(), "Couldn't access platform secure storage: no answer");
      }
      // A pending change that is not finished here lands after a later step, on top of what that
      // step did.
      if (step.late_lands_after) fresh.finish_late();
    }
    EXPECT_EQ(fresh.entry, c.entry);
  }
}

TEST(Utf8Validation, AcceptsTextAndRejectsBrokenSequences) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("é ✓ 🎨"));
  // A continuation byte with no lead byte before it.
  EXPECT_FALSE(is_valid_utf8("\x80"));
  EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xe2\x9c"));          // cut short
}

}  // namespace
}  // namespace vellumdesk
