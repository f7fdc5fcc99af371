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
// refused until it ends. The version installed is remembered for the life of the process,
// so a page loaded again finds it ready instead of installing it again.
//
// Background work holds copies of what it needs and reports back only while this object
// lives: the window may close during an installation.
class UpdaterCommands {
 public:
  UpdaterCommands(UpdaterSettings settings,
                  std::function<std::unique_ptr<UpdateTransport>()> make_transport,
                  BackgroundRunner run_in_background);

  void register_commands(CommandBridge& bridge);

  void check(Responder respond);
  void download_and_install(const nlohmann::json& args, Responder respond);
  // Before the process restarts into the new version: an update waiting for administrator
  // rights is put in place now (the system asks for the password). Answers success when
  // the restart may go ahead, otherwise why not.
  void before_restart(Responder respond);

  // Called with the stage timings after each successful installation.
  void set_on_installed(std::function<void(const InstallTimings&)> on_installed);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vellumdesk
