#include "updater_commands.hpp"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

// Counts manifest requests; downloads are not reached in these tests.
class CountingTransport : public UpdateTransport {
 public:
  explicit CountingTransport(int& fetches) : fetches_(fetches) {}
  HttpAnswer fetch(const std::string&) override {
    ++fetches_;
    return {200,
            R"({"version":"0.14.0","url":"https://u/a.tar.gz","signature":"c2ln","notes":"n"})",
            {}};
  }
  HttpAnswer download(const std::string&, const std::filesystem::path&) override {
    return {503, {}, {}};
  }

 private:
  int& fetches_;
};

struct UpdaterCommandsFixture : ::testing::Test {
  int fetches = 0;
  // Background work waits here until the test lets it run.
  std::vector<std::pair<std::function<void()>, std::function<void()>>> pending;
  UpdaterCommands updater{[] {
                            UpdaterSettings settings;
                            settings.endpoint = "https://updates.example/downloads/latest.json";
                            settings.current = *SemanticVersion::parse("0.13.1");
                            settings.installed = "/nonexistent/Vellumdesk";
                            return settings;
                          }(),
                          [this] { return std::make_unique<CountingTransport>(fetches); },
                          [this](std::function<void()> work, std::function<void()> done) {
                            pending.emplace_back(std::move(work), std::move(done));
                          }};
  CommandBridge bridge{main_window_grants()};
  std::vector<std::string> answers;

  UpdaterCommandsFixture() { updater.register_commands(bridge); }

  void call(std::string_view command, nlohmann::json args = nlohmann::json::object()) {
    bridge.invoke_with(command, args, [this, command](CommandOutcome o) {
      answers.push_back(std::string(command) + ": " + (o.ok ? o.value.dump() : "error " + o.error));
    });
  }
  void run_pending() {
    auto jobs = std::move(pending);
    pending.clear();
    for (auto& [work, done] : jobs) {
      work();
      done();
    }
  }
};

TEST_F(UpdaterCommandsFixture, SharesARunningCheckAndKeepsItsOffer) {
  call("updater_download_and_install");
  call("updater_check");
  call("updater_check");
  call("updater_download_and_install");
  EXPECT_EQ(pending.size(), 1u);
  run_pending();
  EXPECT_EQ(fetches, 1);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0],
            "updater_download_and_install: error no update is on offer: check for updates first");
  EXPECT_EQ(answers[1],
            "updater_download_and_install: error no update is on offer: check for updates first");
  EXPECT_EQ(answers[2], answers[3]);
  const auto offer = nlohmann::json::parse(answers[2].substr(answers[2].find('{')));
  EXPECT_EQ(offer["version"], "0.14.0");
  EXPECT_EQ(offer["currentVersion"], "0.13.1");
  EXPECT_EQ(offer["body"], "n");
  EXPECT_EQ(offer["rawJson"]["signature"], "c2ln");

  answers.clear();
  call("updater_download_and_install", {{"version", "9.9.9"}});
  call("updater_download_and_install", {{"version", "0.14.0"}});
  call("updater_check");
  run_pending();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0],
            "updater_download_and_install: error the update on offer is version 0.14.0");
  EXPECT_EQ(answers[1], "updater_check: error the updater is busy with another request");
  // This folder was never installed, so the installation is refused and nothing changes.
  EXPECT_NE(answers[2].find("not an installed application folder"), std::string::npos);
}

}  // namespace
}  // namespace vellumdesk
