/*
 * Offers WebKit's automation sessions the application's existing window instead of a new one. When
 * a session starts, it is told the application's name and version and gets a handler that answers
 * its request for a web view. The same heap-held record is passed from the context's signal to the
 * session's.
 */
#include "automation.hpp"

#include <cstdio>
#include <string>

#include "app_identity.hpp"

namespace vellumdesk::linux_shell {

namespace {

struct AutomatedWindow {
  WebKitWebView* view;
  GtkWindow* window;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomatedWindow*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(AppIdentity::package).c_str());
  // Parts that the version text lacks stay 0: "2.5" is reported as 2, 5, 0.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(application_version()).c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

void allow_automation(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window) {
  auto* automated = new AutomatedWindow{view, window};  // lives as long as the process
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), automated);
}

}  // namespace vellumdesk::linux_shell
