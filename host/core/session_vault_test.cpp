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
  std::optional<StoreError> next_error;
  bool hold = false;
  std::vector<StoreCallback> held;
  std::vector<std::string> calls;

  void read(StoreCallback done) override {
    calls.push_back("read");
    answer(std::move(done), StoreResult{take_error(), entry});
  }
  void write(const std::string& secret, StoreCallback done) override {
    calls.push_back("write " + secret);
    auto error = take_error();
    if (!error) entry = secret;
    answer(std::move(done), StoreResult{error, {}});
  }
  void erase(StoreCallback done) override {
    calls.push_back("erase");
    auto error = take_error();
    if (!error) entry.reset();
    answer(std::move(done), StoreResult{error, {}});
  }

 private:
  std::optional<StoreError> take_error() { return std::exchange(next_error, std::nullopt); }
  void answer(StoreCallback done, StoreResult result) {
    if (hold) {
      held.push_back([done, result](StoreResult) { done(result); });
    } else {
      done(result);
    }
  }
};

struct VaultFixture : ::testing::Test {
  FakeStore store;
  std::vector<std::string> stored_sessions;
  SessionVault vault{store, [this](const std::string& text) { stored_sessions.push_back(text); }};
  CommandBridge bridge{main_window_grants()};

  VaultFixture() { vault.register_commands(bridge); }

  CommandOutcome call(std::string_view name, nlohmann::json args = nlohmann::json::object()) {
    CommandOutcome outcome = CommandOutcome::failure("no answer");
    bridge.invoke_with(name, args, [&](CommandOutcome answer) { outcome = std::move(answer); });
    return outcome;
  }
};

TEST_F(VaultFixture, StoresReadsReplacesAndDeletesTheSession) {
  EXPECT_EQ(call("keychain_get").value, nullptr);
  const std::string first = R"({"slug":"acme","token":"tökén ✓ 🎨"})";
  EXPECT_TRUE(call("keychain_set", {{"value", first}}).ok);
  EXPECT_EQ(call("keychain_get").value, first);
  EXPECT_TRUE(call("keychain_set", {{"value", "second"}}).ok);
  EXPECT_EQ(call("keychain_get").value, "second");
  EXPECT_TRUE(call("keychain_delete").ok);
  EXPECT_TRUE(call("keychain_delete").ok);
  CommandOutcome after = call("keychain_get");
  EXPECT_TRUE(after.ok);
  EXPECT_EQ(after.value, nullptr);
  EXPECT_EQ(stored_sessions, (std::vector<std::string>{first, "second"}));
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
    EXPECT_FALSE(outcome.ok) << args.dump();
    EXPECT_EQ(outcome.error,
              "invalid arguments for command keychain_set: `value` must be a string");
  }
  EXPECT_TRUE(store.calls.empty());
  EXPECT_EQ(store.entry, "kept");
  EXPECT_TRUE(stored_sessions.empty());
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
    EXPECT_FALSE(outcome.ok) << c.command;
    EXPECT_EQ(outcome.error, c.text);
  }
  EXPECT_TRUE(stored_sessions.empty());
}

TEST_F(VaultFixture, StoredBytesThatAreNotUtf8AreRefused) {
  for (const char* bytes : {"\xff\xfe", "caf\xc3", "\xc0\xaf", "\xed\xa0\x80"}) {
    store.entry = bytes;
    CommandOutcome outcome = call("keychain_get");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "Data is not UTF-8 encoded");
  }
}

TEST_F(VaultFixture, CommandsReachTheStoreOneAtATimeInArrivalOrder) {
  store.hold = true;
  std::vector<std::string> answers;
  auto record = [&](std::string label) {
    return [&answers, label](CommandOutcome o) {
      answers.push_back(label + (o.ok ? " ok" : " failed"));
    };
  };
  bridge.invoke_with("keychain_set", nlohmann::json{{"value", "a"}}, record("set"));
  bridge.invoke_with("keychain_get", nlohmann::json::object(), record("get"));
  bridge.invoke_with("keychain_delete", nlohmann::json::object(), record("delete"));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"write a"}));
  while (!store.held.empty()) {
    auto next = std::move(store.held.front());
    store.held.erase(store.held.begin());
    next({});
  }
  EXPECT_EQ(store.calls, (std::vector<std::string>{"write a", "read", "erase"}));
  EXPECT_EQ(answers, (std::vector<std::string>{"set ok", "get ok", "delete ok"}));
}

TEST(Utf8Validation, AcceptsTextAndRejectsBrokenSequences) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("é ✓ 🎨"));
  EXPECT_FALSE(is_valid_utf8("\x80"));
  EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xe2\x9c"));          // cut short
}

}  // namespace
}  // namespace vellumdesk
