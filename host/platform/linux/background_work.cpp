/*
 * Runs a piece of work on a detached thread, then queues its completion for the default GLib main
 * context.
 */
#include "background_work.hpp"

#include <glib.h>

#include <thread>

namespace vellumdesk::linux_shell {

BackgroundRunner glib_background_runner() {
  return [](std::function<void()> work, std::function<void()> done) {
    std::thread([work = std::move(work), done = std::move(done)]() mutable {
      work();
      // The completion moves to the heap because this thread may end before it runs; the destroy
      // notify frees it afterwards.
      auto* back = new std::function<void()>(std::move(done));
      g_main_context_invoke_full(
          nullptr, G_PRIORITY_DEFAULT,
          [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
          },
          back, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }).detach();
  };
}

}  // namespace vellumdesk::linux_shell
