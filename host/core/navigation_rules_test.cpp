/*
 * Pins down the navigation rules as tables of addresses and flags with the answer expected for
 * each. Classification comes first, then the three decisions built on it or beside it:
 * navigations, top-frame loads and downloads. The functions under test are pure, so rows are
 * independent and can be added in any order. Flags are filled by position, so reordering the
 * fields of the request structs would silently change what the rows mean.
 */
#include "navigation_rules.hpp"

#include <gtest/gtest.h>

namespace vellumdesk {
namespace {

// The bridged column is separate from the target because staying in the window does not imply the
// script bridge: about:blank is shown but is no private page. A blob made by a private page is not
// one either, since its own scheme is blob.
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
  // The address is printed on failure, as the loop would otherwise not tell which row was wrong.
  for (const auto& c : cases) {
    EXPECT_EQ(classify_navigation(c.uri), c.target) << c.uri;
    EXPECT_EQ(is_private_page(c.uri), c.bridged) << c.uri;
  }
}

}  // namespace
}  // namespace vellumdesk

namespace vellumdesk {
namespace {

using D = NavigationDecision;

TEST(NavigationRules, DecidesNavigationsByOriginAndGesture) {
  const struct {
    const char* uri;
    NavigationRequest request;
    D decision;
  } cases[] = {
      // {new_window, user_started, user_gesture}
      {"vellumdesk://localhost/clients", {false, true, true}, D::load},
      {"vellumdesk://localhost/clients", {true, false, true}, D::refuse},
      // Frames load remote previews; the top frame is caught when it starts loading.
      {"https://storage.example/p.pdf", {false, false, false}, D::load},
      {"https://storage.example/p.pdf", {false, true, true}, D::open_outside},
      {"https://storage.example/p.pdf", {true, false, true}, D::open_outside},
      {"mailto:team@example.com", {false, true, true}, D::open_outside},
      // A script (no gesture) cannot send the person to an outside address.
      {"https://evil.example/", {true, false, false}, D::refuse_with_notice},
      {"https://evil.example/", {false, true, false}, D::refuse_with_notice},
      // The page's own files save without a gesture; anything else needs one.
      {"blob:vellumdesk://localhost/8d3e", {false, true, false}, D::save_download},
      {"blob:vellumdesk://localhost/8d3e", {true, false, false}, D::save_download},
      {"blob:vellumdesk://localhost/8d3e", {false, false, false}, D::load},
      {"blob:https://storage.example/8d3e", {false, true, false}, D::refuse_with_notice},
      {"blob:https://storage.example/8d3e", {false, true, true}, D::save_download},
      {"blob:vellumdesk://localhost.evil/8d3e", {true, false, false}, D::refuse_with_notice},
      {"data:text/plain,hello", {false, true, false}, D::refuse_with_notice},
      {"data:text/plain,hello", {false, true, true}, D::save_download},
      {"file:///etc/passwd", {false, true, true}, D::refuse},
      {"javascript:alert(1)", {true, false, true}, D::refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.uri, c.request), c.decision)
        << c.uri << " new_window=" << c.request.new_window
        << " user_started=" << c.request.user_started << " gesture=" << c.request.user_gesture;
  }
}

// Covers the second stage, after a navigation that looked like a frame's turned out to be the top
// frame's. The https row without a gesture is the important one: decide_navigation would load such
// an address when no flag is set. The ftp row shows that a gesture opens listed schemes only.
TEST(NavigationRules, TopFrameLoadsLeaveTheWindowOnlyAfterAGesture) {
  const struct {
    const char* uri;
    bool gesture;
    D decision;
  } cases[] = {
      {"vellumdesk://localhost/", false, D::load},
      {"https://evil.example/", false, D::refuse_with_notice},
      {"https://portal.example/", true, D::open_outside},
      {"blob:vellumdesk://localhost/1", false, D::save_download},
      {"data:application/pdf;base64,AA==", false, D::refuse_with_notice},
      {"data:application/pdf;base64,AA==", true, D::save_download},
      {"ftp://files.example/", true, D::refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_top_frame_load(c.uri, c.gesture), c.decision) << c.uri << " " << c.gesture;
  }
}

// Either user_asked alone or top_frame together with private_page is enough. The fifth and sixth
// rows set just one half of that pair and must be refused, which would catch an "or" written in
// place of the "and".
TEST(NavigationRules, DownloadsComeFromThePrivateTopFrameOrThePersonsRequest) {
  const struct {
    DownloadRequest request;  // {top_frame, private_page, user_asked}
    D decision;
  } cases[] = {
      {{true, true, false}, D::save_download},
      {{false, false, true}, D::save_download},
      {{true, false, true}, D::save_download},
      {{false, false, false}, D::refuse_with_notice},  // a remote frame's response
      {{false, true, false}, D::refuse_with_notice},   // a frame, even of the private scheme
      {{true, false, false}, D::refuse_with_notice},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_download(c.request), c.decision)
        << c.request.top_frame << c.request.private_page << c.request.user_asked;
  }
}

}  // namespace
}  // namespace vellumdesk
