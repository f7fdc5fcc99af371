#include "main_window.hpp"

#include <string>

namespace vellumdesk::linux_shell {

namespace {

constexpr const char* kStyle = R"CSS(
.vellumdesk-controls button {
  min-width: 14px; min-height: 14px; padding: 0; margin: 0;
  border-radius: 7px; border: none; box-shadow: none; background-image: none;
}
.vellumdesk-controls button image { opacity: 0; -gtk-icon-transform: scale(0.7); }
.vellumdesk-controls:hover button image, .vellumdesk-controls button:focus image { opacity: 0.8; }
.vellumdesk-controls button:focus {
  outline-color: #0a84ff; outline-style: solid; outline-width: 2px; outline-offset: 2px;
}
.vellumdesk-controls .close { background-color: #ff5f57; }
.vellumdesk-controls .minimize { background-color: #febc2e; }
.vellumdesk-controls .zoom { background-color: #28c840; }
.vellumdesk-notice {
  background-color: rgba(30, 30, 36, 0.92); color: #fff; border-radius: 8px;
  padding: 8px 14px; margin-bottom: 24px;
}
)CSS";

// The label is both the tooltip and the name a screen reader announces for the round button.
// The buttons are stops in the Tab order, ahead of the page (they sit left of its title bar),
// but a press with the pointer leaves the keyboard focus where it was.
GtkWidget* control_button(const char* icon, const char* style_class, const char* label) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_MENU);
  gtk_style_context_add_class(gtk_widget_get_style_context(button), style_class);
  gtk_widget_set_tooltip_text(button, label);
  atk_object_set_name(gtk_widget_get_accessible(button), label);
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_widget_set_can_focus(button, TRUE);
  return button;
}

void install_style() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_autoptr(GtkCssProvider) provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// The window controls, in the macOS order close, minimise, zoom.
GtkWidget* window_controls(GtkWindow* window, const WindowConfig& config) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_style_context_add_class(gtk_widget_get_style_context(box), "vellumdesk-controls");
  gtk_widget_set_halign(box, GTK_ALIGN_START);
  gtk_widget_set_valign(box, GTK_ALIGN_START);
  gtk_widget_set_margin_start(box, config.controls_left);
  gtk_widget_set_margin_top(box, config.controls_top - 7);  // 30 px to the buttons' centre line

  GtkWidget* close = control_button("window-close-symbolic", "close", "Close");
  GtkWidget* minimize = control_button("window-minimize-symbolic", "minimize", "Minimise");
  GtkWidget* zoom = control_button("window-maximize-symbolic", "zoom", "Zoom");
  g_signal_connect_swapped(close, "clicked", G_CALLBACK(gtk_window_close), window);
  g_signal_connect_swapped(minimize, "clicked", G_CALLBACK(gtk_window_iconify), window);
  g_signal_connect_swapped(zoom, "clicked", G_CALLBACK(+[](GtkWindow* w) {
                             if (gtk_window_is_maximized(w)) {
                               gtk_window_unmaximize(w);
                             } else {
                               gtk_window_maximize(w);
                             }
                           }),
                           window);
  for (GtkWidget* button : {close, minimize, zoom}) {
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  }
  return box;
}

}  // namespace

MainWindow::MainWindow(const WindowConfig& config, GtkWidget* web_view)
    : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  install_style();
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, std::string(config.title).c_str());
  gtk_window_set_role(window, std::string(config.label).c_str());
  gtk_window_set_default_size(window, config.initial_width, config.initial_height);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_decorated(window, TRUE);

  // An empty title bar widget switches GTK to client-side decorations without a title
  // bar: the page extends to the top edge and keeps the frame's shadow and resize edges.
  GtkWidget* no_title_bar = gtk_event_box_new();
  gtk_widget_set_size_request(no_title_bar, -1, 0);
  gtk_window_set_titlebar(window, no_title_bar);

  // The minimum applies to the page area; GTK adds its frame and tells the window manager.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_widget_set_size_request(overlay, config.min_width, config.min_height);
  gtk_container_add(GTK_CONTAINER(overlay), web_view);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), window_controls(window, config));

  notice_ = gtk_label_new("");
  gtk_style_context_add_class(gtk_widget_get_style_context(notice_), "vellumdesk-notice");
  gtk_widget_set_halign(notice_, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(notice_, GTK_ALIGN_END);
  gtk_widget_set_no_show_all(notice_, TRUE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), notice_);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), notice_, TRUE);

  gtk_container_add(GTK_CONTAINER(window_), overlay);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state_changed), this);
}

gboolean MainWindow::on_state_changed(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<MainWindow*>(self)->fullscreen_ =
      (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

void MainWindow::set_fullscreen(bool on) {
  if (on) {
    gtk_window_fullscreen(window());
  } else {
    gtk_window_unfullscreen(window());
  }
}

void MainWindow::start_dragging() {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // Inside a script message there is no current event, hence GDK_CURRENT_TIME.
  gtk_window_begin_move_drag(window(), 1, x, y, GDK_CURRENT_TIME);
}

void MainWindow::show_notice(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(notice_), text.c_str());
  gtk_widget_show(notice_);
  if (notice_timer_) g_source_remove(notice_timer_);
  notice_timer_ = g_timeout_add_seconds(
      6,
      [](gpointer self) -> gboolean {
        auto* window = static_cast<MainWindow*>(self);
        gtk_widget_hide(window->notice_);
        window->notice_timer_ = 0;
        return G_SOURCE_REMOVE;
      },
      this);
}

}  // namespace vellumdesk::linux_shell
