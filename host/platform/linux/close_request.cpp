#include "close_request.hpp"

namespace vellumdesk::linux_shell {

namespace {

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(data);
  if (!webkit_web_view_get_is_web_process_responsive(view)) return FALSE;  // close at once
  // The view's "close" signal follows once the page agrees; until then the window stays.
  webkit_web_view_try_close(view);
  return TRUE;
}

}  // namespace

void ask_page_before_closing(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), view);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
}

}  // namespace vellumdesk::linux_shell
