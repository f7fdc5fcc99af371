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

}  // namespace vellumdesk
