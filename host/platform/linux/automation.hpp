#pragma once

#include <webkit2/webkit2.h>

namespace vellumdesk::linux_shell {

// Lets WebKitWebDriver drive the real window (started with --automation): sessions get
// the main window's view, and closing the session closes the window.
void allow_automation(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window);

}  // namespace vellumdesk::linux_shell
