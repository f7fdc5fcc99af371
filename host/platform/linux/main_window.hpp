#pragma once

#include <gtk/gtk.h>

#include "app_identity.hpp"

namespace vellumdesk::linux_shell {

// The one window: the web view fills it (the page draws its own title bar) and the
// close/minimise/zoom controls float over the page's title bar at the configured place.
class MainWindow {
 public:
  MainWindow(const WindowConfig& config, GtkWidget* web_view);

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  bool is_fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool on);
  void start_dragging();

  // A short message over the bottom of the page (for example a finished download).
  void show_notice(const std::string& text);

 private:
  static gboolean on_state_changed(GtkWidget*, GdkEventWindowState* event, gpointer self);

  GtkWidget* window_;
  GtkWidget* notice_;
  guint notice_timer_ = 0;
  bool fullscreen_ = false;
};

}  // namespace vellumdesk::linux_shell
