/*
 * Checks the render node scan, and the policy chosen from it, against throwaway directories, so
 * the results do not depend on the machine's own GPU. The fixture names one directory per test,
 * make() fills it with plain one-byte files, and TearDown deletes it. Both tests empty the
 * directory before each case, because make() only adds files.
 */
#include "rendering.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <string>
#include <vector>

namespace vellumdesk::linux_shell {
namespace {

struct RenderingTest : ::testing::Test {
  // The test's name is part of the path, so the two tests never share a directory even when they
  // run in parallel processes.
  std::filesystem::path dri =
      std::filesystem::temp_directory_path() /
      ("vellumdesk-dri-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());

  // This also works after a test has removed the directory itself, since remove_all does not treat
  // a missing path as an error.
  void TearDown() override { std::filesystem::remove_all(dri); }

  void make(const std::vector<std::string>& nodes) {
    std::filesystem::create_directories(dri);
    for (const auto& node : nodes) std::ofstream(dri / node).put('\0');
  }
};

TEST_F(RenderingTest, FindsARenderNodeOnlyWhereOneIsOffered) {
  const struct {
    std::vector<std::string> nodes;
    bool gpu;
  } cases[] = {
      {{}, false},                               // no nodes at all
      {{"card0"}, false},                        // a display controller without rendering
      {{"card0", "renderD128"}, true},           // an ordinary GPU
      {{"card0", "card1", "renderD129"}, true},  // a second GPU
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dri);
    make(c.nodes);
    EXPECT_EQ(has_render_node(dri), c.gpu) << c.nodes.size() << " nodes";
  }
  std::filesystem::remove_all(dri);
  EXPECT_FALSE(has_render_node(dri)) << "no /dev/dri at all, as under Xvfb in a container";
}

TEST_F(RenderingTest, TurnsAccelerationOffOnlyWithoutAGpu) {
  // Settings read the display's defaults: ctest runs inside the private desktop session.
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  for (const bool gpu : {false, true}) {
    std::filesystem::remove_all(dri);
    make(gpu ? std::vector<std::string>{"renderD128"} : std::vector<std::string>{});
    g_autoptr(WebKitSettings) settings = webkit_settings_new();
    // Read from the same fresh settings object, so the GPU case expects no change rather than one
    // particular policy.
    const auto before = webkit_settings_get_hardware_acceleration_policy(settings);
    choose_hardware_acceleration(settings, dri);
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings),
              gpu ? before : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER)
        << (gpu ? "with" : "without") << " a GPU";
  }
}

}  // namespace
}  // namespace vellumdesk::linux_shell
