/*
 * Turns WebKit's hardware acceleration off when a directory scan finds no GPU render node, and
 * otherwise leaves the settings object untouched.
 */
#include "rendering.hpp"

#include <string>
#include <system_error>

namespace vellumdesk::linux_shell {

bool has_render_node(const std::filesystem::path& dri) {
  std::error_code error;
  // With an error code, a missing or unreadable directory does not throw: the loop ends and the
  // answer is false.
  for (std::filesystem::directory_iterator entry(dri, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

void choose_hardware_acceleration(WebKitSettings* settings, const std::filesystem::path& dri) {
  if (!has_render_node(dri)) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

}  // namespace vellumdesk::linux_shell
