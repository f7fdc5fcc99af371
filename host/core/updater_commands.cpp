#include "updater_commands.hpp"

namespace vellumdesk {

UpdaterCommands::UpdaterCommands(UpdaterSettings settings,
                                 std::function<std::unique_ptr<UpdateTransport>()> make_transport,
                                 BackgroundRunner run_in_background)
    : settings_(std::move(settings)),
      make_transport_(std::move(make_transport)),
      run_(std::move(run_in_background)) {}

void UpdaterCommands::register_commands(CommandBridge& bridge) {
  bridge.register_command(commands::kUpdaterCheck,
                          [this](const nlohmann::json&, Responder respond) { check(respond); });
  bridge.register_command(commands::kUpdaterDownloadAndInstall,
                          [this](const nlohmann::json& args, Responder respond) {
                            download_and_install(args, respond);
                          });
}

bool UpdaterCommands::join_or_refuse(Work work, Responder& respond) {
  if (running_ == Work::none) {
    running_ = work;
    waiting_.push_back(std::move(respond));
    return false;
  }
  if (running_ == work) {
    waiting_.push_back(std::move(respond));
  } else {
    respond(CommandOutcome::failure("the updater is busy with another request"));
  }
  return true;
}

void UpdaterCommands::finish(CommandOutcome outcome) {
  running_ = Work::none;
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& respond : waiting) respond(outcome);
}

void UpdaterCommands::check(Responder respond) {
  if (join_or_refuse(Work::check, respond)) return;
  auto result = std::make_shared<std::variant<std::optional<UpdateOffer>, std::string>>();
  run_(
      // The work holds copies of what it needs: it may outlive this object when the
      // window closes during a check.
      [settings = settings_, make_transport = make_transport_, result] {
        try {
          auto transport = make_transport();
          *result = check_for_update(settings, *transport);
        } catch (const std::exception& error) {
          *result = std::string(error.what());
        }
      },
      [this, result] {
        if (auto* error = std::get_if<std::string>(result.get())) {
          finish(CommandOutcome::failure(*error));
          return;
        }
        offer_ = std::get<std::optional<UpdateOffer>>(*result);
        finish(CommandOutcome::success(offer_ ? offer_->to_json() : nlohmann::json(nullptr)));
      });
}

void UpdaterCommands::download_and_install(const nlohmann::json& args, Responder respond) {
  if (!offer_) {
    respond(CommandOutcome::failure("no update is on offer: check for updates first"));
    return;
  }
  auto version = args.find("version");
  if (version != args.end() && (!version->is_string() || *version != offer_->version)) {
    respond(CommandOutcome::failure("the update on offer is version " + offer_->version));
    return;
  }
  if (join_or_refuse(Work::install, respond)) return;
  struct Result {
    std::optional<std::string> error;
    InstallTimings timings;
  };
  auto result = std::make_shared<Result>();
  run_(
      [this, result, offer = *offer_] {
        auto transport = make_transport_();
        result->error =
            vellumdesk::download_and_install(settings_, offer, *transport, &result->timings);
      },
      [this, result] {
        if (result->error) {
          finish(CommandOutcome::failure(*result->error));
          return;
        }
        offer_.reset();
        if (on_installed) on_installed(result->timings);
        finish(CommandOutcome::success());
      });
}

}  // namespace vellumdesk
