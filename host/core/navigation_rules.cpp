/*
 * Decides what happens to an address the window is asked to show, from its text and a few facts
 * about how the request arose. An address is first sorted into a target by scheme and host, and
 * the decision functions then weigh that target against new windows, frames and user gestures. The
 * functions keep no state and perform nothing themselves; the caller carries out the decision.
 * Schemes that are not listed end in a refusal, so a new one has to be added to the classification
 * before it can do anything.
 */
#include "navigation_rules.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "app_identity.hpp"

namespace vellumdesk {

namespace {

// Schemes compare without regard to case, so "HTTPS:" counts as https. Without a colon the result
// is empty, which matches no scheme.
std::string lowercase_scheme(std::string_view uri) {
  auto colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(uri.substr(0, colon));
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

bool is_private_page(std::string_view uri) {
  const std::string prefix =
      std::string(PrivateScheme::name) + "://" + std::string(PrivateScheme::host);
  // The length test comes first so that the cut below covers the whole prefix.
  if (uri.size() < prefix.size() || lowercase_scheme(uri) != PrivateScheme::name) return false;
  std::string head(uri.substr(0, prefix.size()));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the address was lowered, so the scheme and host constants must be lower case themselves
  // or nothing would match.
  if (head != prefix) return false;
  // The host must end here: "vellumdesk://localhost.evil/" is another host.
  return uri.size() == prefix.size() || uri[prefix.size()] == '/' || uri[prefix.size()] == ':' ||
         uri[prefix.size()] == '?' || uri[prefix.size()] == '#';
}

NavigationTarget classify_navigation(std::string_view uri) {
  // The about: addresses must match exactly, case included; other about: pages fall through to
  // refused.
  if (is_private_page(uri) || uri == "about:blank" || uri == "about:srcdoc") {
    return NavigationTarget::in_window;
  }
  const std::string scheme = lowercase_scheme(uri);
  if (scheme == "blob" || scheme == "data") return NavigationTarget::save_download;
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    return NavigationTarget::system_browser;
  }
  return NavigationTarget::refused;
}

bool is_private_blob(std::string_view uri) {
  return lowercase_scheme(uri) == "blob" && is_private_page(uri.substr(uri.find(':') + 1));
}

NavigationDecision decide_navigation(std::string_view uri, const NavigationRequest& request) {
  // With neither flag set the navigation may belong to a frame, which is why the cases below let
  // it load.
  const bool leaves_page = request.new_window || request.user_started;
  switch (classify_navigation(uri)) {
    case NavigationTarget::in_window:
      // No second window: the page is already here.
      return request.new_window ? NavigationDecision::refuse : NavigationDecision::load;
    case NavigationTarget::save_download:
      if (!leaves_page) return NavigationDecision::load;  // a frame may show a blob the page made
      return is_private_blob(uri) || request.user_gesture ? NavigationDecision::save_download
                                                          : NavigationDecision::refuse_with_notice;
    case NavigationTarget::system_browser:
      // A frame may show a remote preview; the top-frame load guard stops the top frame.
      if (!leaves_page) return NavigationDecision::load;
      return request.user_gesture ? NavigationDecision::open_outside
                                  : NavigationDecision::refuse_with_notice;
    case NavigationTarget::refused:
      break;
  }
  return NavigationDecision::refuse;
}

// Unlike decide_navigation it has no exception for frames: an https address without a gesture
// loads there but is refused with a notice here.
NavigationDecision decide_top_frame_load(std::string_view uri, bool user_gesture) {
  switch (classify_navigation(uri)) {
    case NavigationTarget::in_window:
      return NavigationDecision::load;
    case NavigationTarget::save_download:
      return is_private_blob(uri) || user_gesture ? NavigationDecision::save_download
                                                  : NavigationDecision::refuse_with_notice;
    case NavigationTarget::system_browser:
      return user_gesture ? NavigationDecision::open_outside
                          : NavigationDecision::refuse_with_notice;
    case NavigationTarget::refused:
      break;
  }
  return NavigationDecision::refuse;
}

NavigationDecision decide_download(const DownloadRequest& request) {
  if (request.user_asked || (request.top_frame && request.private_page)) {
    return NavigationDecision::save_download;
  }
  return NavigationDecision::refuse_with_notice;
}

}  // namespace vellumdesk
