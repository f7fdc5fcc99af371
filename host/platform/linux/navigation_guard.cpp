/*
 * Answers WebKit's navigation, response, new-window and download signals so that the view stays on
 * pages of the private scheme. The handlers gather the facts of a request, let the navigation
 * rules decide, and then load, download, hand the address to xdg-open or refuse. A top-frame load
 * meets the policy step first, then the response step, then the load-changed step as a fallback.
 * They share one Guard, where the policy step records the address of a load made with a user
 * gesture so that the later steps can recognise it as asked for.
 */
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
  g_autoptr(GError) error = nullptr;
  // Returns once the program has started, without waiting for it. The error covers only a failed
  // launch, such as xdg-open missing from the PATH, and not what xdg-open does afterwards.
  if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                              G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "vellumdesk: cannot open an address in the system browser: %s\n",
                 error->message);
  }
}

namespace {

// Passed to the signal handlers as their user data. It owns neither the view nor the window, so
// both must outlive the signal connections.
struct Guard {
  WebKitWebView* view;
  MainWindow* window;
  // The last navigation let through that the person caused: a top-frame load or a
  // download that follows from it counts as asked for.
  std::string gesture_uri;
};

constexpr const char* kRefusedDownload = "A download started by an embedded page was blocked";
constexpr const char* kRefusedAddress = "A page tried to open an outside address; it was blocked";

// Two different refusals arrive as refuse_with_notice, and the address tells them apart: one meant
// for the system browser was an attempt to go outside, anything else was a download.
const char* refusal_notice(std::string_view uri) {
  return classify_navigation(uri) == NavigationTarget::system_browser ? kRefusedAddress
                                                                      : kRefusedDownload;
}

// Carries out a decision; true when the policy decision has been answered.
bool apply(Guard& guard, WebKitPolicyDecision* decision, NavigationDecision what, const char* uri) {
  switch (what) {
    // Left unanswered, so WebKit's default handling goes on with the load.
    case NavigationDecision::load:
      return false;
    case NavigationDecision::save_download:
      // This is already the answer to the decision, so it returns before the ignore below, which
      // serves the cases that break.
      webkit_policy_decision_download(decision);
      return true;
    case NavigationDecision::open_outside:
      open_in_system_browser(uri);
      break;
    case NavigationDecision::refuse_with_notice:
      guard.window->show_notice(refusal_notice(uri));
      break;
    case NavigationDecision::refuse:
      std::fprintf(stderr, "vellumdesk: refused to open an address with an unsupported scheme\n");
      break;
  }
  webkit_policy_decision_ignore(decision);
  return true;
}

// The top frame is about to show `address`, which is not a page of the private scheme:
// it goes outside, is saved or is refused, as decided.
void leave_top_frame(Guard& guard, const std::string& address, NavigationDecision what) {
  // One gesture excuses one departure: once used, the same address needs a new gesture. Callers
  // have to work out their decision before this call, since it depends on the value cleared here.
  guard.gesture_uri.clear();
  switch (what) {
    case NavigationDecision::open_outside:
      open_in_system_browser(address.c_str());
      break;
    case NavigationDecision::save_download:
      // Fetches the address anew as a download, because the caller has already dropped the load
      // itself.
      webkit_web_view_download_uri(guard.view, address.c_str());
      break;
    case NavigationDecision::refuse_with_notice:
      guard.window->show_notice(refusal_notice(address));
      break;
    // Nothing to do here, as the caller has already stopped the page from showing.
    case NavigationDecision::load:
    case NavigationDecision::refuse:
      break;
  }
}

gboolean on_response(Guard& guard, WebKitResponsePolicyDecision* response) {
  const char* uri =
      webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  const std::string address = uri ? uri : "";
  const bool top_frame = webkit_response_policy_decision_is_main_frame_main_resource(response);
  // The top frame's answer arrives here before anything of it runs: a page outside the
  // private scheme (a script redirect the navigation step let through) never shows.
  if (top_frame && classify_navigation(address) != NavigationTarget::in_window) {
    // The match is on the exact address. If a click was recorded for one address and the server
    // redirects to another that was not recorded, the second does not count as asked for.
    const NavigationDecision what = decide_top_frame_load(address, address == guard.gesture_uri);
    // Answered before anything else happens, so the page is dropped whatever leave_top_frame does
    // with the address.
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(response));
    leave_top_frame(guard, address, what);
    return TRUE;
  }
  // WebKit can display this type, so its default handling shows it. What follows deals with
  // content that can only be saved or dropped.
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  DownloadRequest request;
  request.top_frame = top_frame;
  request.private_page = is_private_page(address);
  // The empty check matters because gesture_uri is empty at the start and after each departure: a
  // response without an address would otherwise match it and pass as asked for.
  request.user_asked = !address.empty() && address == guard.gesture_uri;
  if (decide_download(request) == NavigationDecision::save_download) {
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(response));
  } else {
    guard.window->show_notice(kRefusedDownload);
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(response));
  }
  return TRUE;
}

// Returns TRUE when the decision has been answered here and FALSE to leave it to WebKit. Responses
// take their own path; navigations and new windows share the code below.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto& guard = *static_cast<Guard*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return on_response(guard, WEBKIT_RESPONSE_POLICY_DECISION(decision));
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri) uri = "";
  const auto kind = webkit_navigation_action_get_navigation_type(action);
  NavigationRequest request;
  request.new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // Only links and forms count as started by the user; reloads, history moves and other kinds
  // leave this false. The gesture flag is a separate fact, taken from WebKit.
  request.user_started = kind == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                         kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                         kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
  request.user_gesture = webkit_navigation_action_is_user_gesture(action);
  const NavigationDecision what = decide_navigation(uri, request);
  // A load without a gesture leaves the earlier address in place, so a script navigation in
  // between does not erase what the person asked for.
  if (what == NavigationDecision::load && request.user_gesture) guard.gesture_uri = uri;
  return apply(guard, decision, what, uri);
}

// A last line behind the response check: should the top frame start or commit a page
// outside the private scheme all the same, stop and return to the user interface.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // At the start the view holds the requested address and at the commit the final one after
  // redirects, so both are checked.
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_COMMITTED) return;
  auto& guard = *static_cast<Guard*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return;
  const std::string address = uri;
  const NavigationDecision what = decide_top_frame_load(address, address == guard.gesture_uri);
  if (what == NavigationDecision::load) return;
  webkit_web_view_stop_loading(view);
  leave_top_frame(guard, address, what);
  // The view must not stay on the stopped load: it returns to the previous page, or to the start
  // page when there is no history.
  if (webkit_web_view_can_go_back(view)) {
    webkit_web_view_go_back(view);
  } else {
    webkit_web_view_load_uri(view, std::string(PrivateScheme::start_url).c_str());
  }
}

// Returns the widget to show the new window in; there is none, so new windows never open.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri) return nullptr;
  NavigationRequest request;
  request.new_window = true;
  request.user_gesture = webkit_navigation_action_is_user_gesture(action);
  // Only two decisions have an effect here. The others, load among them, open nothing.
  switch (decide_navigation(uri, request)) {
    case NavigationDecision::open_outside:
      open_in_system_browser(uri);
      break;
    case NavigationDecision::refuse_with_notice:
      static_cast<Guard*>(data)->window->show_notice(kRefusedAddress);
      break;
    default:
      break;
  }
  return nullptr;
}

fs::path downloads_folder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // The desktop may have no download folder configured, in which case the call returns null and
  // ~/Downloads is used.
  if (special) return special;
  return fs::path(g_get_home_dir()) / "Downloads";
}

// "report.pdf" → "report (2).pdf" when the name is taken; never overwrites a file.
fs::path unused_path(const fs::path& folder, const std::string& suggested) {
  // Keeps only the last path component, so "../../report.pdf" becomes "report.pdf" and cannot lead
  // out of the folder. Names that leave nothing usable, such as "docs/" or "..", become
  // "download".
  std::string name = fs::path(suggested).filename().string();
  if (name.empty() || name == "." || name == "..") name = "download";
  fs::path candidate = folder / name;
  // The split is at the last dot, so the number in "notes.tar.gz" lands before the final part:
  // "notes.tar (2).gz". A name like ".profile" has no extension and becomes ".profile (2)".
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
  // The error_code form reports a failure without throwing, and a folder that already exists is
  // not an error.
  fs::create_directories(folder, error);
  const fs::path target = unused_path(folder, suggested ? suggested : "");
  g_autofree gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
  // unused_path only looks at the moment of the call. Should a file take the name afterwards,
  // WebKit fails the download and leaves that file alone.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* guard = static_cast<Guard*>(data);
  // The signal belongs to the whole context, so downloads of other views are left out.
  if (webkit_download_get_web_view(download) != guard->view) return;
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(
      download, "failed", G_CALLBACK(+[](WebKitDownload* d, GError* error, gpointer w) {
        if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR,
                            WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
          return;
        }
        // WebKit emits "finished" after "failed" too. The mark tells that handler to stay quiet,
        // so the saved notice does not replace this one.
        g_object_set_data(G_OBJECT(d), "vellumdesk-failed", GINT_TO_POINTER(1));
        static_cast<MainWindow*>(w)->show_notice(std::string("Download failed: ") + error->message);
      }),
      guard->window);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer w) {
                     if (g_object_get_data(G_OBJECT(d), "vellumdesk-failed")) return;
                     // Read back from the download, so the notice shows the name really used,
                     // including a "(2)" that unused_path added.
                     const char* destination = webkit_download_get_destination(d);
                     g_autofree gchar* path =
                         destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr;
                     const std::string name = path ? fs::path(path).filename().string() : "file";
                     static_cast<MainWindow*>(w)->show_notice("Saved “" + name + "” to Downloads");
                   }),
                   guard->window);
}

}  // namespace

// Call it before the first load, since only navigations after the handlers are connected get
// checked.
void guard_navigation(WebKitWebContext* context, WebKitWebView* view, MainWindow& window) {
  auto* guard = new Guard{view, &window, {}};  // lives as long as the process
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), guard);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), guard);
  g_signal_connect(view, "create", G_CALLBACK(on_create), guard);
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), guard);
}

}  // namespace vellumdesk::linux_shell
