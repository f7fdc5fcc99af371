#pragma once

#include <stdexcept>

namespace vellumdesk::linux_shell {

struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Starts the window shell and runs its event loop until the window closes. Throws
// StartupError when the shell cannot start.
int run(int argc, char** argv);

}  // namespace vellumdesk::linux_shell
