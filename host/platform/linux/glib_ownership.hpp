#pragma once

#include <glib-object.h>

#include <memory>

namespace vellumdesk::linux_shell {

// Owns one reference to a GObject. Locals use g_autoptr; this is for members and for what
// callbacks keep alive.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace vellumdesk::linux_shell
