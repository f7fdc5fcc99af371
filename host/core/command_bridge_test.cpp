/*
 * Exercises the bridge through its text entry point, invoke, covering the grant table, the
 * missing-handler case and the accepted argument shapes. Most tests start from a bridge with the
 * full grants but a single handler, which sends its arguments back, so the outcome shows exactly
 * what a handler would see.
 */
#include "command_bridge.hpp"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

CommandOutcome call(const CommandBridge& bridge, std::string_view name, std::string_view args) {
  // This value survives if nothing responds, so a silent bridge fails the test with a telling
  // message. The lambda below writes to this local by reference, so handlers used here must answer
  // before invoke returns.
  CommandOutcome outcome = refuse("no answer");
  bridge.invoke(name, args, [&](CommandOutcome answer) { outcome = std::move(answer); });
  return outcome;
}

CommandBridge echo_bridge() {
  CommandBridge bridge(main_window_grants());
  bridge.register_command(commands::kIsFullscreen,
                          [](const nlohmann::json& args, Responder r) { r(CommandOutcome(args)); });
  return bridge;
}

TEST(CommandBridge, GrantsExactlyTheShellOperationsAndVaultCommands) {
  // The whole set is compared, so adding a grant fails here as surely as dropping one.
  EXPECT_EQ(main_window_grants(),
            (std::set<std::string, std::less<>>{
                "window_is_fullscreen", "window_set_fullscreen", "window_start_dragging",
                "updater_check", "updater_download_and_install", "app_restart", "keychain_get",
                "keychain_set", "keychain_delete"}));
}

TEST(CommandBridge, RefusesWhatTheGrantTableDoesNotList) {
  CommandBridge bridge = echo_bridge();
  // Registered but not granted still counts as refused.
  bridge.register_command("window_toggle_maximize",
                          [](const nlohmann::json&, Responder r) { r(CommandOutcome(nullptr)); });
  // The empty name and the capitalised "KEYCHAIN_GET" show that names are matched exactly, with
  // case.
  for (const char* name :
       {"window_toggle_maximize", "open_window", "fs_read_file", "", "KEYCHAIN_GET"}) {
    CommandOutcome outcome = call(bridge, name, "{}");
    EXPECT_FALSE(outcome.has_value()) << name;
    EXPECT_EQ(outcome.error(), "command " + std::string(name) + " is not allowed in this window");
  }
}

TEST(CommandBridge, GrantedButMissingCommandsReject) {
  const CommandBridge bridge = echo_bridge();
  // updater_check is granted, but echo_bridge registers only the fullscreen query, so the call
  // passes the grant check and stops at the handler lookup.
  CommandOutcome outcome = call(bridge, "updater_check", "");
  EXPECT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error(), "command updater_check is not available in this build");
}

TEST(CommandBridge, ArgumentsMustBeAJsonObject) {
  const CommandBridge bridge = echo_bridge();
  const struct {
    const char* args;
    bool ok;
    // Compared only when ok is true; refused rows hold a null filler.
    nlohmann::json seen;
  } cases[] = {
      {"", true, nlohmann::json::object()},
      {"null", true, nlohmann::json::object()},
      {"{}", true, nlohmann::json::object()},
      {R"({"a":[1,"é"]})", true, {{"a", {1, "é"}}}},
      {"[1,2]", false, nullptr},
      {"\"text\"", false, nullptr},
      {"42", false, nullptr},
      {"{broken", false, nullptr},
  };
  for (const auto& c : cases) {
    CommandOutcome outcome = call(bridge, "window_is_fullscreen", c.args);
    EXPECT_EQ(outcome.has_value(), c.ok) << c.args;
    if (c.ok) {
      EXPECT_EQ(outcome.value(), c.seen) << c.args;
    } else {
      // Only the shared beginning is checked, because "{broken" fails in parsing and "[1,2]" fails
      // the object check, each with its own ending.
      EXPECT_TRUE(outcome.error().starts_with("invalid arguments for command window_is_fullscreen"))
          << outcome.error();
    }
  }
}

}  // namespace
}  // namespace vellumdesk
