#include "main_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumdesk::linux_shell {
namespace {

void collect_buttons(GtkWidget* widget, std::vector<GtkWidget*>& buttons) {
  if (GTK_IS_BUTTON(widget)) buttons.push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child != nullptr; child = child->next) {
    collect_buttons(GTK_WIDGET(child->data), buttons);
  }
  g_list_free(children);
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
    gchar* tooltip = gtk_widget_get_tooltip_text(button);
    EXPECT_EQ(names.back(), tooltip ? tooltip : "") << "the tooltip says what the name says";
    g_free(tooltip);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Close", "Minimise", "Zoom"}));
  gtk_widget_destroy(GTK_WIDGET(main_window.window()));
}

}  // namespace
}  // namespace vellumdesk::linux_shell
