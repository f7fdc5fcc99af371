/*
 * Drives UpdaterCommands with a fake transport and a fake background runner that only queues its
 * jobs, so each test decides when work happens and what is called in between. The first fixture
 * goes through the CommandBridge and records the answers in the order they arrive, with an
 * installation that cannot succeed. The second calls the commands directly against a signed
 * release and a scratch installation, and reads the program file to see what was really replaced.
 * Jobs must be run explicitly, or the commands that queued them are never answered.
 */
#include "updater_commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "../tests/support/signed_release.hpp"
#include "privileged_install.hpp"

namespace vellumdesk {
namespace {

// Counts manifest requests; downloads are not reached in these tests.
class CountingTransport : public UpdateTransport {
 public:
  explicit CountingTransport(int& fetches) : fetches_(fetches) {}
  Outcome<HttpAnswer> fetch(const std::string&) override {
    ++fetches_;
    return HttpAnswer{
        200, R"({"version":"0.14.0","url":"https://u/a.tar.gz","signature":"c2ln","notes":"n"})"};
  }
  Outcome<HttpAnswer> download(const std::string&, const std::filesystem::path&,
                               std::uint64_t) override {
    // Gives a failing status, so an installation could not succeed even if it got as far as the
    // download.
    return HttpAnswer{503, {}};
  }

 private:
  // The updater makes a new transport for each piece of work, so the count lives in the fixture
  // and is only referred to here.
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
                            // The folder does not exist, which makes the installation fail before
                            // it changes anything.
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
    // `command` is a view kept in the callback until the queued job has run, so its text must live
    // that long; the tests pass literals.
    bridge.invoke_with(command, args, [this, command](CommandOutcome o) {
      answers.push_back(std::string(command) + ": " + (o ? o->dump() : "error " + o.error()));
    });
  }
  void run_pending() {
    // Takes the present jobs out first. Jobs queued by a callback land in the emptied list and
    // wait for the next call.
    auto jobs = std::move(pending);
    pending.clear();
    for (auto& [work, done] : jobs) {
      work();
      done();
    }
  }
};

TEST_F(UpdaterCommandsFixture, SharesARunningCheckAndKeepsItsOffer) {
  // No offer exists yet, so this call is refused at once and queues nothing. The two checks then
  // share one job, and the last call is refused as well, because the offer is kept only when that
  // job is done.
  call("updater_download_and_install");
  call("updater_check");
  call("updater_check");
  call("updater_download_and_install");
  EXPECT_EQ(pending.size(), 1u);
  run_pending();
  EXPECT_EQ(fetches, 1);
  ASSERT_EQ(answers.size(), 4u);
  // The two refusals come first although one was called last: they were answered immediately, the
  // checks only in run_pending.
  EXPECT_EQ(answers[0],
            "updater_download_and_install: error no update is on offer: check for updates first");
  EXPECT_EQ(answers[1],
            "updater_download_and_install: error no update is on offer: check for updates first");
  EXPECT_EQ(answers[2], answers[3]);
  // Skips the "updater_check: " label that call() put before the JSON.
  const auto offer = nlohmann::json::parse(answers[2].substr(answers[2].find('{')));
  EXPECT_EQ(offer["version"], "0.14.0");
  EXPECT_EQ(offer["currentVersion"], "0.13.1");
  EXPECT_EQ(offer["body"], "n");
  EXPECT_EQ(offer["rawJson"]["signature"], "c2ln");

  answers.clear();
  // The wrong version is refused without starting work. The right one starts an installation, so
  // the check after it finds the updater busy, and the installation's own answer arrives last,
  // from run_pending.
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

// A feed offering 0.14.0, a signed release of it and an installed 0.13.1, with background
// work run when the test says.
class UpdaterLifecycle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    // The key and the signed archive are made once and shared by the tests of this suite, which
    // only read them.
    keys_ = new testing::ScratchDir;
    public_key_ = testing::make_key(*keys_ / "release");
    signature_ =
        testing::make_release(*keys_ / "v2.tar.gz", "v2 program", *keys_ / "release.key", "0.14.0");
  }
  static void TearDownTestSuite() { delete keys_; }

  // Serves the manifest and the archive, counting downloads.
  class Feed : public UpdateTransport {
   public:
    explicit Feed(int& downloads) : downloads_(downloads) {}
    Outcome<HttpAnswer> fetch(const std::string&) override {
      return HttpAnswer{200, nlohmann::json{{"version", "0.14.0"},
                                            {"url", "https://updates.example/v2.tar.gz"},
                                            {"signature", signature_}}
                                 .dump()};
    }
    Outcome<HttpAnswer> download(const std::string&, const std::filesystem::path& file,
                                 std::uint64_t) override {
      ++downloads_;
      // copy_file throws if the target exists already, so the installer has to pass a path that is
      // still free.
      std::filesystem::copy_file(*keys_ / "v2.tar.gz", file);
      return HttpAnswer{200, {}};
    }

   private:
    int& downloads_;
  };

  UpdaterSettings settings() const {
    UpdaterSettings settings;
    settings.endpoint = "https://updates.example/downloads/latest.json";
    settings.public_key = public_key_;
    settings.current = *SemanticVersion::parse("0.13.1");
    settings.installed = installed_;
    settings.administrator = geteuid();
    return settings;
  }

  std::unique_ptr<UpdaterCommands> make_updater(UpdaterSettings settings) {
    // The transport and runner lambdas hold the fixture, not the updater, so queued work can still
    // use them after a test has destroyed its updater.
    return std::make_unique<UpdaterCommands>(
        std::move(settings), [this] { return std::make_unique<Feed>(downloads_); },
        [this](std::function<void()> work, std::function<void()> done) {
          pending_.emplace_back(std::move(work), std::move(done));
        });
  }

  void SetUp() override {
    // The content tells the versions apart: "v1 program" here, "v2 program" in the release
    // archive.
    testing::write_file(installed_ / "vellumdesk-desktop", "v1 program");
    testing::write_file(installed_ / kMarkerFile, "");
  }

  // Calls a command and answers what it said once the background work ran.
  template <typename Call>
  std::string answer_of(Call call) {
    // The text stays "(no answer)" if the callback is never called. The callback holds `said` by
    // reference, so the queue is run to its end before returning.
    std::string said = "(no answer)";
    call([&said](CommandOutcome o) { said = o ? o->dump() : "error " + o.error(); });
    run_pending();
    return said;
  }
  void run_pending() {
    while (!pending_.empty()) {
      // The job is moved out and erased before it runs, because a callback may queue more and so
      // shift the vector. Jobs added that way are run by this same loop.
      auto [work, done] = std::move(pending_.front());
      pending_.erase(pending_.begin());
      work();
      done();
    }
  }

  // These are static because they are set up once for the suite and because Feed, a nested class
  // without a fixture pointer, reads them.
  static testing::ScratchDir* keys_;
  static std::string public_key_;
  static std::string signature_;
  testing::ScratchDir dir_;
  // Built from dir_, so it must stay declared after it.
  std::filesystem::path installed_ = dir_ / "opt/Vellumdesk";
  int downloads_ = 0;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> pending_;
};

testing::ScratchDir* UpdaterLifecycle::keys_ = nullptr;
std::string UpdaterLifecycle::public_key_;
std::string UpdaterLifecycle::signature_;

// The page is loaded again (a new organisation bound) after the update was installed: its
// check finds the same offer, and installing answers at once, without a second download.
TEST_F(UpdaterLifecycle, AReloadedPageFindsTheInstalledUpdateReady) {
  auto updater = make_updater(settings());
  const auto check = [&](Responder r) { updater->check(r); };
  // The empty arguments carry no version, so whatever is on offer is accepted.
  const auto install = [&](Responder r) { updater->download_and_install({}, r); };
  EXPECT_NE(answer_of(check).find("\"version\":\"0.14.0\""), std::string::npos);
  EXPECT_EQ(answer_of(install), "null");
  EXPECT_EQ(testing::read_file(installed_ / "vellumdesk-desktop"), "v2 program");
  // Changes the installed file by hand. A second installation would write "v2 program" over it, so
  // finding this text at the end, with one download counted, shows that the second answer came
  // from the remembered version.
  testing::write_file(installed_ / "vellumdesk-desktop", "v2 program, in use");

  EXPECT_NE(answer_of(check).find("\"version\":\"0.14.0\""), std::string::npos);
  EXPECT_EQ(answer_of(install), "null");
  EXPECT_EQ(downloads_, 1);
  EXPECT_EQ(testing::read_file(installed_ / "vellumdesk-desktop"), "v2 program, in use");
}

// The window closes (the commands go) while an installation runs: the work finishes on its
// own copies and its answer goes nowhere.
TEST_F(UpdaterLifecycle, AnInstallationOutlivesTheWindowSafely) {
  auto updater = make_updater(settings());
  // An installation needs an offer, so a check has to finish first.
  EXPECT_NE(answer_of([&](Responder r) { updater->check(r); }), "(no answer)");
  bool answered = false;
  updater->download_and_install({}, [&](CommandOutcome) { answered = true; });
  // Destroys the updater while its job is still queued. The done part can then no longer lock
  // State and returns without answering, yet the work part has replaced the program.
  updater.reset();
  run_pending();
  EXPECT_FALSE(answered);
  EXPECT_EQ(testing::read_file(installed_ / "vellumdesk-desktop"), "v2 program");
}

// A folder only an administrator may change: the check (hourly or not) never asks for the
// password; the person's restart does, once, even after the page was loaded again.
TEST_F(UpdaterLifecycle, ASystemInstallAsksForThePasswordOnlyAtRestart) {
  testing::ScratchDir bin;
  testing::write_file(bin / "elevator", "#!/bin/sh\necho asked >> '" + (bin / "asked").string() +
                                            "'\n[ -e '" + (bin / "cancel").string() +
                                            "' ] && exit 126\nexit 0\n");
  std::filesystem::permissions(bin / "elevator", std::filesystem::perms::owner_all);
  testing::write_file(installed_ / kUpdateHelper, "helper");
  std::filesystem::permissions(installed_ / kUpdateHelper, std::filesystem::perms(0755));
  UpdaterSettings system = settings();
  system.elevator = (bin / "elevator").string();
  // The capture copies the existing function before the assignment replaces it. Only patterns with
  // ".Vellumdesk.new-" are denied, as in a folder the user may not write to; other temporary
  // folders are still really made.
  system.moves.make_temp_dir = [real = system.moves.make_temp_dir](std::string& pattern) {
    if (pattern.find(".Vellumdesk.new-") != std::string::npos) {
      return std::make_error_code(std::errc::permission_denied);
    }
    return real(pattern);
  };
  auto updater = make_updater(system);
  const auto check = [&](Responder r) { updater->check(r); };
  const auto install = [&](Responder r) { updater->download_and_install({}, r); };
  const auto restart = [&](Responder r) { updater->before_restart(r); };
  // Counts the lines the script wrote, one for each time it was asked.
  const auto asked = [&] {
    const std::string text = testing::read_file(bin / "asked");
    return std::count(text.begin(), text.end(), '\n');
  };

  answer_of(check);
  EXPECT_EQ(answer_of(install), "null");
  // Stands for the reloaded page. The second installation is answered from the remembered version,
  // so nothing is downloaded again and the waiting step is left untouched.
  answer_of(check);
  EXPECT_EQ(answer_of(install), "null");
  EXPECT_EQ(asked(), 0);
  EXPECT_EQ(downloads_, 1);

  // With this file present the script exits with 126, so the restart is refused and the step keeps
  // waiting. Once the file is removed, the next restart asks again and succeeds.
  testing::write_file(bin / "cancel", "");
  EXPECT_EQ(answer_of(restart), std::string("error ") + kReplaceFailed);
  std::filesystem::remove(bin / "cancel");
  EXPECT_EQ(answer_of(restart), "null");
  EXPECT_EQ(answer_of(restart), "null");  // nothing waits any more
  // Two requests for three restarts: the cancelled one and the accepted one. The third found no
  // step waiting.
  EXPECT_EQ(asked(), 2);
}

}  // namespace
}  // namespace vellumdesk
