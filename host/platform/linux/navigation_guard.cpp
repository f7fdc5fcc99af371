#include "navigation_guard.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

#include "app_identity.hpp"
#include "navigation_rules.hpp"

namespace vellumdesk::linux_shell {

namespace fs = std::filesystem;

void open_in_system_browser(const char* uri) {
  // Only addresses classified for the browser get here; argv, never a shell line.
  const gchar* argv[] = {"xdg-open", uri, nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                              G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "vellumdesk: cannot open an address in the system browser: %s\n",
                 error->message);
    g_error_free(error);
  }
}

namespace {

struct Guard {
  WebKitWebView* view;
  MainWindow* window;
};

// Sends an address that may not show in the window to where it belongs; true when the
// window must not load it.
bool redirect_elsewhere(WebKitPolicyDecision* decision, const char* uri, bool main_frame) {
  switch (classify_navigation(uri)) {
    case NavigationTarget::in_window:
      return false;
    case NavigationTarget::save_download:
      if (!main_frame) return false;  // a frame may show a blob the page made
      webkit_policy_decision_download(decision);
      return true;
    case NavigationTarget::system_browser:
      if (!main_frame) return false;  // a preview frame may show a remote page
      open_in_system_browser(uri);
      break;
    case NavigationTarget::refused:
      std::fprintf(stderr, "vellumdesk: refused to open an address with an unsupported scheme\n");
      break;
  }
  webkit_policy_decision_ignore(decision);
  return true;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No second window: a new-window address goes where a top-level one would.
    if (classify_navigation(uri) == NavigationTarget::in_window) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return redirect_elsewhere(decision, uri, true);
  }
  // WebKitGTK also asks here for frames inside the page. A navigation the user starts
  // (a link or a form) is taken as leaving the page; frames loading remote previews are
  // let through, and the load guard below stops them if they turn out to be the top frame.
  const auto kind = webkit_navigation_action_get_navigation_type(action);
  const bool user_started = kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                            kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                            kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
  return redirect_elsewhere(decision, uri, user_started);
}

// The top frame started loading a page outside the private scheme (a script redirect):
// stop, hand it to the system browser and stay on the user interface.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_STARTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri || classify_navigation(uri) == NavigationTarget::in_window) return;
  const std::string address = uri;
  webkit_web_view_stop_loading(view);
  if (classify_navigation(address) == NavigationTarget::system_browser) {
    open_in_system_browser(address.c_str());
  }
  if (webkit_web_view_can_go_back(view)) {
    webkit_web_view_go_back(view);
  } else {
    webkit_web_view_load_uri(view, std::string(PrivateScheme::start_url).c_str());
  }
}

// Returns the widget to show the new window in; there is none, so new windows never open.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && classify_navigation(uri) == NavigationTarget::system_browser) {
    open_in_system_browser(uri);
  }
  return nullptr;
}

fs::path downloads_folder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (special) return special;
  return fs::path(g_get_home_dir()) / "Downloads";
}

// "report.pdf" → "report (2).pdf" when the name is taken; never overwrites a file.
fs::path unused_path(const fs::path& folder, const std::string& suggested) {
  std::string name = fs::path(suggested).filename().string();
  if (name.empty() || name == "." || name == "..") name = "download";
  fs::path candidate = folder / name;
  const std::string stem = fs::path(name).stem().string();
  const std::string extension = fs::path(name).extension().string();
  for (int n = 2; fs::exists(candidate); ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return candidate;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const fs::path folder = downloads_folder();
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path target = unused_path(folder, suggested ? suggested : "");
  gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* guard = static_cast<Guard*>(data);
  if (webkit_download_get_web_view(download) != guard->view) return;
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(
      download, "failed", G_CALLBACK(+[](WebKitDownload* d, GError* error, gpointer w) {
        if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR,
                            WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
          return;
        }
        g_object_set_data(G_OBJECT(d), "vellumdesk-failed", GINT_TO_POINTER(1));
        static_cast<MainWindow*>(w)->show_notice(std::string("Download failed: ") + error->message);
      }),
      guard->window);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer w) {
                     if (g_object_get_data(G_OBJECT(d), "vellumdesk-failed")) return;
                     const char* destination = webkit_download_get_destination(d);
                     gchar* path =
                         destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr;
                     const std::string name = path ? fs::path(path).filename().string() : "file";
                     g_free(path);
                     static_cast<MainWindow*>(w)->show_notice("Saved “" + name + "” to Downloads");
                   }),
                   guard->window);
}

}  // namespace

void guard_navigation(WebKitWebContext* context, WebKitWebView* view, MainWindow& window) {
  auto* guard = new Guard{view, &window};  // lives as long as the process
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), guard);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), guard);
  g_signal_connect(view, "create", G_CALLBACK(on_create), guard);
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), guard);
}

}  // namespace vellumdesk::linux_shell
