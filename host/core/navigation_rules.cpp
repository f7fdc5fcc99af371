#include "navigation_rules.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "app_identity.hpp"

namespace vellumdesk {

namespace {

std::string lowercase_scheme(std::string_view uri) {
  auto colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(uri.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

bool is_private_page(std::string_view uri) {
  const std::string prefix =
      std::string(PrivateScheme::name) + "://" + std::string(PrivateScheme::host);
  if (uri.size() < prefix.size() || lowercase_scheme(uri) != PrivateScheme::name) return false;
  std::string head(uri.substr(0, prefix.size()));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (head != prefix) return false;
  // The host must end here: "vellumdesk://localhost.evil/" is another host.
  return uri.size() == prefix.size() || uri[prefix.size()] == '/' || uri[prefix.size()] == ':' ||
         uri[prefix.size()] == '?' || uri[prefix.size()] == '#';
}

NavigationTarget classify_navigation(std::string_view uri) {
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

}  // namespace vellumdesk
