#pragma once

#include <webkit2/webkit2.h>

#include "main_window.hpp"

namespace vellumdesk::linux_shell {

// Keeps the window on the embedded user interface: addresses outside the private scheme
// open in the system browser, new-window requests too, and files the page hands over
// (downloads, blob: and data: links) are saved into the Downloads folder with a notice.
void guard_navigation(WebKitWebContext* context, WebKitWebView* view, MainWindow& window);

// Hands an http(s) or mailto address to the desktop's default handler (xdg-open).
void open_in_system_browser(const char* uri);

}  // namespace vellumdesk::linux_shell
