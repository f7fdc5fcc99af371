#pragma once

#include <array>
#include <string_view>

namespace vellumdesk {

// Identity and window settings fixed at build time; the host has no settings file.
struct AppIdentity {
  static constexpr std::string_view product_name = "Vellumdesk";
  static constexpr std::string_view identifier = "com.vellumdesk.desktop";
  static constexpr std::string_view package = "vellumdesk-desktop";
  static constexpr std::string_view description = "Vellumdesk desktop wrapper";
};

// The application's semantic version, set by the build (VELLUMDESK_VERSION); the updater
// compares offers against it. It lives in one small translation unit, linked into each program,
// so a build of another version recompiles that file alone.
std::string_view application_version();

// The private scheme serving the embedded user interface: pages live at vellumdesk://localhost/.
struct PrivateScheme {
  static constexpr std::string_view name = "vellumdesk";
  static constexpr std::string_view host = "localhost";
  static constexpr std::string_view start_url = "vellumdesk://localhost/";
};

struct WindowConfig {
  std::string_view label = "main";
  std::string_view title = "Vellumdesk";
  int initial_width = 1280;
  int initial_height = 800;
  int min_width = 1024;
  int min_height = 700;
  // Where the close/minimise/zoom controls sit over the page's own title bar.
  int controls_left = 20;
  int controls_top = 30;
};

inline constexpr WindowConfig kMainWindow{};

// Build settings that a later connection to the local HTTPS server relies on.
struct BuildSettings {
  std::string_view portal_domain;
  bool local_dev;
  std::string_view update_endpoint;    // https://…/downloads/latest.json
  std::string_view update_public_key;  // base64 of the minisign public key file
};

BuildSettings build_settings();

}  // namespace vellumdesk
