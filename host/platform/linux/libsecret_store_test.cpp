/*
 * Checks the libsecret session store against a real Secret Service and against session buses that
 * cannot answer. Each asynchronous store call is turned into a plain return value by running a
 * GLib main loop until its callback fires. Failures are compared as text, with an empty string for
 * success. The round trip needs a desktop session and is skipped without one, while the
 * unreachable-bus cases run in child processes that report through their exit status and stderr.
 */
#include "libsecret_store.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace vellumdesk::linux_shell {
namespace {

// Runs one store call to completion on a private main loop.
template <typename Call>
StoreResult complete(Call call) {
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  StoreResult outcome;
  call([&](StoreResult result) {
    outcome = std::move(result);
    g_main_loop_quit(loop);
  });
  // Blocks until the callback quits the loop, which is why the lambda may capture the locals by
  // reference. The callback has to come from this running loop, because a quit issued before the
  // run has no effect.
  g_main_loop_run(loop);
  return outcome;
}

// Success becomes an empty string, so one ASSERT_EQ against "" checks for it and prints the
// store's message when it fails.
std::string error_of(const StoreResult& result) {
  return result.error ? result.error->message : "";
}

std::string secret_tool_lookup(const std::string& service) {
  const std::string command = "secret-tool lookup service " + service + " account session";
  g_autofree gchar* out = nullptr;
  gint status = 0;
  if (!g_spawn_command_line_sync(command.c_str(), &out, nullptr, &status, nullptr)) return "<none>";
  std::string text = out ? out : "";
  return status == 0 ? text : "<none>";
}

bool in_desktop_session() { return std::getenv("VELLUMDESK_IN_DESKTOP_SESSION") != nullptr; }

TEST(SecretServiceStore, KeepsOneSessionEntryInTheRealKeyring) {
  if (!in_desktop_session()) GTEST_SKIP() << "needs scripts/with-desktop-session.sh";
  const std::string service = "com.vellumdesk.desktop.store-test";
  LibsecretStore store(service);
  // Removes what an earlier run may have left, so the next read starts from no entry.
  ASSERT_EQ(error_of(complete([&](StoreCallback d) { store.erase(d); })), "");

  // A missing entry is a normal result, with neither an error nor a secret.
  StoreResult empty = complete([&](StoreCallback d) { store.read(d); });
  EXPECT_FALSE(empty.error.has_value()) << error_of(empty);
  EXPECT_FALSE(empty.secret.has_value());

  const std::string first = R"({"slug":"atelier","token":"jeton-é-✓-🎨"})";
  ASSERT_EQ(error_of(complete([&](StoreCallback d) { store.write(first, d); })), "");
  EXPECT_EQ(complete([&](StoreCallback d) { store.read(d); }).secret, first);
  // Other Secret Service clients see the same item under service/account.
  EXPECT_EQ(secret_tool_lookup(service), first);

  // A second write replaces the entry instead of adding another.
  ASSERT_EQ(error_of(complete([&](StoreCallback d) { store.write("second", d); })), "");
  EXPECT_EQ(complete([&](StoreCallback d) { store.read(d); }).secret, "second");

  EXPECT_EQ(error_of(complete([&](StoreCallback d) { store.erase(d); })), "");
  // Erasing an entry that is already gone still counts as success.
  EXPECT_EQ(error_of(complete([&](StoreCallback d) { store.erase(d); })), "");
  EXPECT_FALSE(complete([&](StoreCallback d) { store.read(d); }).secret.has_value());
  EXPECT_EQ(secret_tool_lookup(service), "<none>");
}

// The D-Bus connection is cached per process, so each unreachable-service case runs in a
// fresh child process (a death test that is expected to exit normally).
void expect_access_failure_within(const char* bus_address, std::chrono::milliseconds limit,
                                  std::chrono::milliseconds deadline) {
  // Must be set before the first store call, since the connection made then is kept for the whole
  // process.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", bus_address, TRUE);
  g_unsetenv("DISPLAY");
  LibsecretStore store("com.vellumdesk.desktop.store-test", limit);
  const auto start = std::chrono::steady_clock::now();
  StoreResult result = complete([&](StoreCallback d) { store.read(d); });
  const auto took = std::chrono::steady_clock::now() - start;
  const bool ok =
      result.error && result.error->kind == StoreError::Kind::access_failure && took < deadline;
  std::cerr << "result: " << (ok ? "access failure" : "unexpected") << " (" << error_of(result)
            << ")\n";
  std::exit(ok ? 0 : 1);
}

TEST(SecretServiceStoreDeathTest, NoBusIsAnAccessFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The 5 s limit is longer than the 3 s deadline, so this passes only if the failure is reported
  // at once and not by the time limit running out.
  EXPECT_EXIT(expect_access_failure_within("unix:path=/nonexistent/vellumdesk-bus",
                                           std::chrono::seconds(5), std::chrono::seconds(3)),
              ::testing::ExitedWithCode(0), "result: access failure");
}

TEST(SecretServiceStoreDeathTest, ASilentBusRunsIntoTheTimeLimit) {
  // The threadsafe style starts the test binary again for the child, which runs this test up to
  // EXPECT_EXIT and so makes its own listener. The process id in the path keeps the two sockets
  // apart.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A socket that accepts connections but never says a word.
  const std::string path =
      std::string(g_get_tmp_dir()) + "/vellumdesk-silent-bus-" + std::to_string(getpid());
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  unlink(path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing calls accept: the kernel completes connections into the backlog, so the client
  // connects and then waits for an answer.
  ASSERT_EQ(listen(listener, 4), 0);
  const std::string bus = "unix:path=" + path;
  EXPECT_EXIT(expect_access_failure_within(bus.c_str(), std::chrono::milliseconds(700),
                                           std::chrono::seconds(3)),
              ::testing::ExitedWithCode(0),
              "result: access failure \\(no answer from the Secret Service within 700 ms\\)");
  close(listener);
  unlink(path.c_str());
}

}  // namespace
}  // namespace vellumdesk::linux_shell
