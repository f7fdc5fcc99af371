#include "main_window.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vellumdesk::linux_shell {
namespace {

void collect_buttons(GtkWidget* widget, std::vector<GtkWidget*>& buttons) {
  if (GTK_IS_BUTTON(widget)) buttons.push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child != nullptr; child = child->next) {
    collect_buttons(GTK_WIDGET(child->data), buttons);
  }
}

TEST(MainWindowTest, WindowControlsCarryTheirNamesForAssistiveTechnology) {
  // Needs a display: ctest runs inside the private desktop session.
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  MainWindow main_window(kMainWindow, gtk_label_new("page"));

  std::vector<GtkWidget*> buttons;
  collect_buttons(GTK_WIDGET(main_window.window()), buttons);
  std::vector<std::string> names;
  for (GtkWidget* button : buttons) {
    const char* name = atk_object_get_name(gtk_widget_get_accessible(button));
    names.emplace_back(name ? name : "");
    g_autofree gchar* tooltip = gtk_widget_get_tooltip_text(button);
    EXPECT_EQ(names.back(), tooltip ? tooltip : "") << "the tooltip says what the name says";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Close", "Minimise", "Zoom"}));
  gtk_widget_destroy(GTK_WIDGET(main_window.window()));
}

TEST(MainWindowTest, TabMovesThroughTheWindowControlsAndThenThePage) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  // A focusable stand-in for the web view, which hands the focus on when Tab leaves its page.
  GtkWidget* page = gtk_entry_new();
  atk_object_set_name(gtk_widget_get_accessible(page), "page");
  MainWindow main_window(kMainWindow, page);
  GtkWidget* window = GTK_WIDGET(main_window.window());
  gtk_widget_show_all(window);
  gtk_window_present(main_window.window());
  // Tab follows the widgets' places, which they have once the window is laid out, and a
  // widget only counts as focused in the active window, as the user's window is.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (
      (gtk_widget_get_allocated_height(page) <= 1 || !gtk_window_is_active(main_window.window())) &&
      std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
  }
  ASSERT_GT(gtk_widget_get_allocated_height(page), 1);
  ASSERT_TRUE(gtk_window_is_active(main_window.window()));
  gtk_widget_grab_focus(page);  // as the shell does once the page is loaded

  auto focused_name = [&] {
    GtkWidget* focus = gtk_window_get_focus(main_window.window());
    const char* name = focus ? atk_object_get_name(gtk_widget_get_accessible(focus)) : nullptr;
    return std::string(name ? name : "");
  };
  std::vector<std::string> forward;
  for (int press = 0; press < 5; ++press) {
    gtk_widget_child_focus(window, GTK_DIR_TAB_FORWARD);
    forward.push_back(focused_name());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"Close", "Minimise", "Zoom", "page", "Close"}));
  std::vector<std::string> backward;
  for (int press = 0; press < 5; ++press) {
    gtk_widget_child_focus(window, GTK_DIR_TAB_BACKWARD);
    backward.push_back(focused_name());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"page", "Zoom", "Minimise", "Close", "page"}));
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace vellumdesk::linux_shell
