#include "navigation_rules.hpp"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

TEST(NavigationRules, ClassifiesAddresses) {
  using T = NavigationTarget;
  const struct {
    const char* uri;
    T target;
    bool bridged;
  } cases[] = {
      {"vellumdesk://localhost/", T::in_window, true},
      {"vellumdesk://localhost/clients/42?tab=files#top", T::in_window, true},
      {"VELLUMDESK://LOCALHOST/", T::in_window, true},
      {"vellumdesk://localhost", T::in_window, true},
      {"vellumdesk://localhost.evil.example/", T::refused, false},
      {"vellumdesk://other/", T::refused, false},
      {"about:blank", T::in_window, false},
      {"https://storage.example/file.pdf?sig=1", T::system_browser, false},
      {"http://app.vellumdesk.localhost:8443/", T::system_browser, false},
      {"mailto:team@example.com", T::system_browser, false},
      {"blob:vellumdesk://localhost/8d3e", T::save_download, false},
      {"data:text/plain,hello", T::save_download, false},
      {"file:///etc/passwd", T::refused, false},
      {"javascript:alert(1)", T::refused, false},
      {"no-scheme-here", T::refused, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_navigation(c.uri), c.target) << c.uri;
    EXPECT_EQ(is_private_page(c.uri), c.bridged) << c.uri;
  }
}

}  // namespace
}  // namespace vellumdesk
