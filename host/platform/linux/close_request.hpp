#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vellumdesk::linux_shell {

// Closing the window (its close control, the window manager, a keyboard shortcut) asks the
// page first: the web view runs the page's beforeunload handlers, which ask the user while
// uploads run, and the window goes only when the page lets it. A page that no longer answers
// does not keep the window open.
void ask_page_before_closing(GtkWindow* window, WebKitWebView* view);

}  // namespace vellumdesk::linux_shell
