#include "web_process_memory.hpp"

#include <gtest/gtest.h>

namespace vellumdesk::linux_shell {
namespace {

// WebKit refuses a threshold that would put the conservative one at or over the strict one, with
// only a warning, and keeps its default (0.33 and 0.5 of the limit): thresholds both above or
// both below those defaults are refused when set in the wrong order.
TEST(WebProcessMemoryTest, WebKitTakesEveryValueOfTheCeiling) {
  const WebProcessMemoryCeiling ceilings[] = {
      kWebProcessMemoryCeiling,
      {512, 0.5, 0.75, 2.0},  // around the defaults
      {300, 0.2, 0.3, 1.0},   // both under them
  };
  for (const auto& ceiling : ceilings) {
    g_autoptr(WebKitMemoryPressureSettings) settings = web_process_memory_settings(ceiling);
    EXPECT_EQ(webkit_memory_pressure_settings_get_memory_limit(settings), ceiling.limit_mib);
    EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_conservative_threshold(settings),
                     ceiling.trim_above);
    EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_strict_threshold(settings),
                     ceiling.release_above);
    EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(settings),
                     ceiling.poll_seconds);
    EXPECT_EQ(webkit_memory_pressure_settings_get_kill_threshold(settings), 0)
        << "a page over its ceiling must never be killed";
  }
}

}  // namespace
}  // namespace vellumdesk::linux_shell
