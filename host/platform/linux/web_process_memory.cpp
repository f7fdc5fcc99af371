#include "web_process_memory.hpp"

namespace vellumdesk::linux_shell {

WebKitMemoryPressureSettings* web_process_memory_settings(const WebProcessMemoryCeiling& ceiling) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, ceiling.limit_mib);
  // WebKit takes a threshold only while the conservative one stays under the strict one, so the
  // order depends on where the new pair lies against the defaults.
  if (ceiling.release_above >
      webkit_memory_pressure_settings_get_conservative_threshold(settings)) {
    webkit_memory_pressure_settings_set_strict_threshold(settings, ceiling.release_above);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, ceiling.trim_above);
  } else {
    webkit_memory_pressure_settings_set_conservative_threshold(settings, ceiling.trim_above);
    webkit_memory_pressure_settings_set_strict_threshold(settings, ceiling.release_above);
  }
  webkit_memory_pressure_settings_set_kill_threshold(settings, 0);
  webkit_memory_pressure_settings_set_poll_interval(settings, ceiling.poll_seconds);
  return settings;
}

}  // namespace vellumdesk::linux_shell
