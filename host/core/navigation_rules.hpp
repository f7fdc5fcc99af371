#pragma once

#include <string_view>

namespace vellumdesk {

// What the window does with an address it is asked to show.
enum class NavigationTarget {
  in_window,       // a page of the private scheme, or an empty about: page
  save_download,   // blob: and data: addresses the page created: saved as a file
  system_browser,  // http, https and mailto addresses: handed to the system browser
  refused,         // everything else (file:, javascript:, unknown schemes)
};

NavigationTarget classify_navigation(std::string_view uri);

// True for addresses of the private scheme's own host, whose pages get the script bridge.
bool is_private_page(std::string_view uri);

// How a navigation came about, as far as the web view tells. The web view does not say
// which frame navigates, so a navigation the person starts (a link or a form) is taken as
// leaving the page, and any other one may be a frame inside it.
struct NavigationRequest {
  bool new_window = false;    // the page asked for a new window or tab
  bool user_started = false;  // a link click or a form submission
  bool user_gesture = false;  // in answer to a click or key press of the person
};

enum class NavigationDecision {
  load,                // show it where it was asked for (the window or a frame)
  save_download,       // save it into the Downloads folder
  open_outside,        // hand it to the system browser
  refuse_with_notice,  // drop it and tell the person why
  refuse,              // drop it silently
};

NavigationDecision decide_navigation(std::string_view uri, const NavigationRequest& request);

// The top frame started loading `uri` (a script redirect the navigation step let through):
// it never stays in the window. `user_gesture` tells whether the person caused it.
NavigationDecision decide_top_frame_load(std::string_view uri, bool user_gesture);

// A response the web view cannot display, which would become a download.
struct DownloadRequest {
  bool top_frame = false;     // the top frame's own page, not a frame inside it
  bool private_page = false;  // the address is a page of the private scheme
  bool user_asked = false;    // the navigation that led here came from a user gesture
};

// Saved only when it comes from the private scheme's top frame or the person asked for it;
// anything else (a remote frame's file) is refused with a notice.
NavigationDecision decide_download(const DownloadRequest& request);

// True when a blob: address was made by a page of the private scheme.
bool is_private_blob(std::string_view uri);

}  // namespace vellumdesk
