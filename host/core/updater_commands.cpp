/*
 * Runs the updater's check, installation and restart step one at a time on a background runner and
 * answers the callers. Each call goes through join_or_refuse, which starts the work, adds the
 * caller to it or turns the caller away, and finish later answers all who waited. The work part
 * gets copies and writes into a shared result; the done part reads that result and alone changes
 * State. Done parts hold State weakly, so they do nothing once UpdaterCommands is gone. An
 * installation needs the offer kept by an earlier check.
 */
#include "updater_commands.hpp"

namespace vellumdesk {

namespace {

enum class Work { none, check, install, administrator };

}  // namespace

struct UpdaterCommands::State {
  UpdaterSettings settings;
  std::function<std::unique_ptr<UpdateTransport>()> make_transport;
  BackgroundRunner run;
  std::function<void(const InstallTimings&)> on_installed;
  std::optional<UpdateOffer> offer;
  std::optional<SemanticVersion> installed;  // by this process, waiting for a restart
  std::shared_ptr<AdministratorInstall> waiting_for_administrator;
  Work running = Work::none;
  std::vector<Responder> waiting;

  // True when `respond` joined the running work or was refused; false when `work` starts.
  bool join_or_refuse(Work work, Responder& respond) {
    // On false the caller must start the work and see that finish is called, because `running`
    // blocks other kinds of work until then.
    if (running == Work::none) {
      running = work;
      waiting.push_back(std::move(respond));
      return false;
    }
    if (running == work) {
      waiting.push_back(std::move(respond));
    } else {
      respond(refuse("the updater is busy with another request"));
    }
    return true;
  }

  void finish(const CommandOutcome& outcome) {
    // State is made idle and the list emptied before anyone is answered, so a responder may start
    // new work at once without its own responder landing in the list being walked.
    running = Work::none;
    auto answered = std::move(waiting);
    waiting.clear();
    for (auto& respond : answered) respond(outcome);
  }
};

UpdaterCommands::UpdaterCommands(UpdaterSettings settings,
                                 std::function<std::unique_ptr<UpdateTransport>()> make_transport,
                                 BackgroundRunner run_in_background)
    : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
  state_->make_transport = std::move(make_transport);
  state_->run = std::move(run_in_background);
}

void UpdaterCommands::set_on_installed(std::function<void(const InstallTimings&)> on_installed) {
  state_->on_installed = std::move(on_installed);
}

void UpdaterCommands::register_commands(CommandBridge& bridge) {
  // The handlers hold `this`, so the bridge must not call them after this object is destroyed.
  bridge.register_command(commands::kUpdaterCheck,
                          [this](const nlohmann::json&, Responder respond) { check(respond); });
  bridge.register_command(commands::kUpdaterDownloadAndInstall,
                          [this](const nlohmann::json& args, Responder respond) {
                            download_and_install(args, respond);
                          });
}

void UpdaterCommands::check(Responder respond) {
  if (state_->join_or_refuse(Work::check, respond)) return;
  auto result = std::make_shared<Outcome<std::optional<UpdateOffer>>>();
  state_->run(
      [settings = state_->settings, make_transport = state_->make_transport, result] {
        // An exception becomes a refusal, so the done part still has an answer to give and the
        // updater does not stay busy.
        try {
          auto transport = make_transport();
          *result = check_for_update(settings, *transport);
        } catch (const std::exception& error) {
          *result = refuse(error.what());
        }
      },
      [weak = std::weak_ptr<State>(state_), result] {
        // The locked pointer also keeps State alive while finish answers, even if a responder
        // destroys the UpdaterCommands.
        auto state = weak.lock();
        if (!state) return;
        if (!*result) {
          state->finish(refuse(result->error()));
          return;
        }
        // A successful check replaces the kept offer, with nothing if there is no update. A failed
        // check returns above and leaves the earlier offer in place.
        state->offer = **result;
        state->finish(
            CommandOutcome(state->offer ? state->offer->to_json() : nlohmann::json(nullptr)));
      });
}

void UpdaterCommands::download_and_install(const nlohmann::json& args, Responder respond) {
  const auto& offer = state_->offer;
  // This and the next two answers come before join_or_refuse, so they are given even while other
  // work runs.
  if (!offer) {
    respond(refuse("no update is on offer: check for updates first"));
    return;
  }
  auto version = args.find("version");
  // Without a `version` argument whatever is on offer is installed; with one, it must equal the
  // offer's text exactly.
  if (version != args.end() && (!version->is_string() || *version != offer->version)) {
    respond(refuse("the update on offer is version " + offer->version));
    return;
  }
  // Installed already by this process (the page was loaded again since): ready as it is.
  const auto offered = SemanticVersion::parse(offer->version);
  // After 0.14.0 was installed, an offer of 0.14.0 or lower is answered here without a download,
  // while 0.15.0 goes on to install.
  if (offered && state_->installed && *offered <= *state_->installed) {
    respond(CommandOutcome(nullptr));
    return;
  }
  if (state_->join_or_refuse(Work::install, respond)) return;
  struct Result {
    Outcome<void> installed;
    InstallTimings timings;
    std::shared_ptr<AdministratorInstall> waiting_for_administrator;
  };
  auto result = std::make_shared<Result>();
  state_->run(
      [settings = state_->settings, make_transport = state_->make_transport, offer = *offer,
       result] {
        try {
          auto transport = make_transport();
          // The qualified name is needed: inside this class the plain name would find the member
          // function.
          result->installed = vellumdesk::download_and_install(
              settings, offer, *transport, &result->timings, &result->waiting_for_administrator);
        } catch (const std::exception& error) {
          result->installed = refuse(error.what());
        }
      },
      [weak = std::weak_ptr<State>(state_), result, offered] {
        auto state = weak.lock();
        if (!state) return;
        if (!result->installed) {
          state->finish(refuse(result->installed.error()));
          return;
        }
        state->offer.reset();
        state->installed = offered;
        if (result->waiting_for_administrator) {
          state->waiting_for_administrator = std::move(result->waiting_for_administrator);
        } else {
          // An update put in place directly makes an older waiting step obsolete; kept, it would
          // run at the next restart.
          state->waiting_for_administrator.reset();
          // The hook runs before the callers are answered, and not at all when an administrator
          // step is left waiting.
          if (state->on_installed) state->on_installed(result->timings);
        }
        state->finish(CommandOutcome(nullptr));
      });
}

void UpdaterCommands::before_restart(Responder respond) {
  if (!state_->waiting_for_administrator) {
    respond(CommandOutcome(nullptr));
    return;
  }
  if (state_->join_or_refuse(Work::administrator, respond)) return;
  auto installed = std::make_shared<Outcome<void>>();
  // The work shares ownership of the step, so it stays alive even if State goes away meanwhile.
  state_->run([settings = state_->settings, step = state_->waiting_for_administrator,
               installed] { *installed = step->run(settings); },
              [weak = std::weak_ptr<State>(state_), installed] {
                auto state = weak.lock();
                if (!state) return;
                if (!*installed) {
                  // Cancelled or failed: the old version stays, and the next restart asks again.
                  state->finish(refuse(installed->error()));
                  return;
                }
                // The step is forgotten only after it succeeded, so later restarts are answered at
                // once.
                state->waiting_for_administrator.reset();
                state->finish(CommandOutcome(nullptr));
              });
}

}  // namespace vellumdesk
