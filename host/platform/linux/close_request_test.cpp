/*
 * Tests window closing with a real GTK window and web view. The fixture object records loading,
 * destruction and leave-page questions through signal handlers, which run while the waiting helper
 * turns the main loop. Each test waits for the page to load, asks the window to close and waits
 * for its destruction.
 */
#include "close_request.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace vellumdesk::linux_shell {
namespace {

// Runs the main loop until the condition holds or the time is up.
bool run_until(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Does not block, so the deadline is checked even when no event arrives.
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

// A shown window with a page, wired as the application wires its own.
struct PageWindow {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  bool loaded = false;
  bool destroyed = false;
  int questions = 0;

  explicit PageWindow(const char* html) {
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    ask_page_before_closing(GTK_WINDOW(window), view);
    // The handlers keep a raw pointer to this object, so it must stay in place while the window
    // lives.
    g_signal_connect(window, "destroy",
                     G_CALLBACK(+[](GtkWidget*, PageWindow* self) { self->destroyed = true; }),
                     this);
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, PageWindow* self) {
                       // The signal also fires for earlier stages of a load; only the last one
                       // counts.
                       if (event == WEBKIT_LOAD_FINISHED) self->loaded = true;
                     }),
                     this);
    // Counts the page's "leave this page?" questions, answering each with "stay".
    g_signal_connect(
        view, "script-dialog",
        G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, PageWindow* self) -> gboolean {
          // FALSE leaves other dialogs, such as alerts, to WebKit's default handling.
          if (webkit_script_dialog_get_dialog_type(dialog) !=
              WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
            return FALSE;
          }
          ++self->questions;
          webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
          return TRUE;
        }),
        this);
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    gtk_widget_show_all(window);
    webkit_web_view_load_html(view, html, "https://portal.test/");
  }

  ~PageWindow() {
    // A test that closed the window has already destroyed it, and a second destroy would touch a
    // dead widget.
    if (!destroyed) gtk_widget_destroy(window);
  }
};

constexpr const char* kQuietPage = "<p>Nothing running</p>";

class CloseRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needs a display: ctest runs inside the private desktop session.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
};

TEST_F(CloseRequestTest, APageWithNothingRunningLetsTheWindowGo) {
  PageWindow page(kQuietPage);
  ASSERT_TRUE(run_until([&] { return page.loaded; }));
  gtk_window_close(GTK_WINDOW(page.window));
  EXPECT_TRUE(run_until([&] { return page.destroyed; }));
  EXPECT_EQ(page.questions, 0) << "a page with nothing running does not ask";
}

TEST_F(CloseRequestTest, AWindowWhosePageNoLongerAnswersStillCloses) {
  PageWindow page(kQuietPage);
  ASSERT_TRUE(run_until([&] { return page.loaded; }));
  // With its web process ended, the page cannot answer a close request, so the window has to go
  // without one.
  webkit_web_view_terminate_web_process(page.view);
  gtk_window_close(GTK_WINDOW(page.window));
  EXPECT_TRUE(run_until([&] { return page.destroyed; }));
}

}  // namespace
}  // namespace vellumdesk::linux_shell
