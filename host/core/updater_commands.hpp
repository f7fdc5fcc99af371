#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "command_bridge.hpp"
#include "update_installer.hpp"

namespace vellumdesk {

// Runs `work` away from the window's thread, then `done` back on it.
using BackgroundRunner =
    std::function<void(std::function<void()> work, std::function<void()> done)>;

// The page's two updater commands. `updater_check` answers the offer (or null) and keeps
// it; `updater_download_and_install` installs the kept offer. One piece of work runs at a
// time: a call for the same work while it runs shares its answer, any other call is
// refused until it ends.
class UpdaterCommands {
 public:
  UpdaterCommands(UpdaterSettings settings,
                  std::function<std::unique_ptr<UpdateTransport>()> make_transport,
                  BackgroundRunner run_in_background);

  void register_commands(CommandBridge& bridge);

  void check(Responder respond);
  void download_and_install(const nlohmann::json& args, Responder respond);

  // Called with the stage timings after each successful installation.
  std::function<void(const InstallTimings&)> on_installed;

 private:
  enum class Work { none, check, install };
  bool join_or_refuse(Work work, Responder& respond);
  void finish(CommandOutcome outcome);

  UpdaterSettings settings_;
  std::function<std::unique_ptr<UpdateTransport>()> make_transport_;
  BackgroundRunner run_;
  std::optional<UpdateOffer> offer_;
  Work running_ = Work::none;
  std::vector<Responder> waiting_;
};

}  // namespace vellumdesk
