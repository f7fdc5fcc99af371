#pragma once

#include "updater_commands.hpp"

namespace vellumdesk::linux_shell {

// Runs work on a thread of its own and its completion back on the GLib main loop, so the
// window never waits for the network or the disk.
BackgroundRunner glib_background_runner();

}  // namespace vellumdesk::linux_shell
