#include "libsecret_store.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "glib_ownership.hpp"

namespace vellumdesk::linux_shell {

namespace {

const SecretSchema* session_schema() {
  static const SecretSchema schema = {"com.vellumdesk.desktop.Session",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Errors that mean the service could not be reached at all, as opposed to a service that
// answered with a failure.
bool is_access_error(const GError* error) {
  if (error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR) return true;
  if (error->domain != G_DBUS_ERROR) return false;
  switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_ACCESS_DENIED:
    case G_DBUS_ERROR_AUTH_FAILED:
    case G_DBUS_ERROR_BAD_ADDRESS:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_FILE_NOT_FOUND:
      return true;
    default:
      return false;
  }
}

StoreError to_store_error(const GError* error) {
  std::string message = error->message ? error->message : "unknown error";
  if (error->domain == G_DBUS_ERROR) {
    // Strip the remote error name GDBus prefixes ("GDBus.Error:org.freedesktop…: text").
    g_autofree gchar* remote = g_dbus_error_get_remote_error(error);
    if (remote) {
      g_autoptr(GError) copy = g_error_copy(error);
      g_dbus_error_strip_remote_error(copy);
      message = copy->message;
    }
  }
  return {
      is_access_error(error) ? StoreError::Kind::access_failure : StoreError::Kind::service_failure,
      message};
}

// One store call in flight: answers exactly once, from the libsecret callback or from the
// time limit, whichever comes first. The other one finds it already answered.
struct PendingCall {
  StoreCallback done;
  std::function<void(const StoreResult&)> late;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  std::chrono::milliseconds limit{};
  guint timer = 0;
  bool answered = false;

  // The libsecret call finished: answer, or report a completion after the time limit.
  void complete(StoreResult result) {
    if (answered) {
      if (late) late(result);
      return;
    }
    answer(std::move(result));
  }

  void answer(StoreResult result) {
    if (answered) return;
    answered = true;
    if (timer) g_source_remove(timer);
    timer = 0;
    done(std::move(result));
  }
};

// Owned jointly by the libsecret callback and the timer through a heap-held shared_ptr.
using PendingHandle = std::shared_ptr<PendingCall>;

PendingHandle start_call(StoreCallback done, std::chrono::milliseconds limit,
                         std::function<void(const StoreResult&)> late) {
  auto call = std::make_shared<PendingCall>();
  call->done = std::move(done);
  call->late = std::move(late);
  call->limit = limit;
  auto* timer_ref = new PendingHandle(call);
  call->timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(limit.count()),
      [](gpointer data) -> gboolean {
        auto& pending = *static_cast<PendingHandle*>(data);
        pending->timer = 0;
        // A change is left to finish so that its real outcome is reported; only a read,
        // whose late answer nobody needs, is called off.
        if (!pending->late) g_cancellable_cancel(pending->cancellable.get());
        pending->answer(StoreResult{StoreError{StoreError::Kind::access_failure,
                                               "no answer from the Secret Service within " +
                                                   std::to_string(pending->limit.count()) + " ms",
                                               true},
                                    {}});
        return G_SOURCE_REMOVE;
      },
      timer_ref, [](gpointer data) { delete static_cast<PendingHandle*>(data); });
  return call;
}

gpointer callback_ref(const PendingHandle& call) { return new PendingHandle(call); }

PendingHandle take_callback_ref(gpointer data) {
  auto* held = static_cast<PendingHandle*>(data);
  PendingHandle call = std::move(*held);
  delete held;
  return call;
}

// Completes a store or clear call, which answers only success or an error. For a clear,
// FALSE without an error means there was nothing to delete, which is a success too.
template <gboolean (*Finish)(GAsyncResult*, GError**)>
void on_done_without_value(GObject*, GAsyncResult* result, gpointer data) {
  PendingHandle call = take_callback_ref(data);
  g_autoptr(GError) error = nullptr;
  Finish(result, &error);
  if (error) {
    call->complete(StoreResult{to_store_error(error), {}});
    return;
  }
  call->complete(StoreResult{});
}

}  // namespace

std::function<void(const StoreResult&)> LibsecretStore::late_reporter(
    StoreOperation operation) const {
  return [this, operation](const StoreResult& result) { report_late(operation, result); };
}

LibsecretStore::LibsecretStore(std::string service, std::chrono::milliseconds time_limit)
    : service_(std::move(service)), time_limit_(time_limit) {}

void LibsecretStore::read(StoreCallback done) {
  auto call = start_call(std::move(done), time_limit_, nullptr);
  // The plain lookup with the binary finish keeps the stored bytes as they are.
  secret_password_lookup(
      session_schema(), call->cancellable.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        PendingHandle call = take_callback_ref(data);
        g_autoptr(GError) error = nullptr;
        g_autoptr(SecretValue) value = secret_password_lookup_binary_finish(result, &error);
        if (error) {
          call->complete(StoreResult{to_store_error(error), {}});
          return;
        }
        if (!value) {
          call->complete(StoreResult{});
          return;
        }
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        std::string secret(bytes, length);
        call->complete(StoreResult{{}, std::move(secret)});
      },
      callback_ref(call), "service", service_.c_str(), "account", SessionEntry::account, nullptr);
}

void LibsecretStore::write(const std::string& secret, StoreCallback done) {
  auto call = start_call(std::move(done), time_limit_, late_reporter(StoreOperation::write));
  g_autoptr(SecretValue) value =
      secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
  const std::string label = "Vellumdesk session";
  secret_password_store_binary(
      session_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, call->cancellable.get(),
      on_done_without_value<secret_password_store_finish>, callback_ref(call), "service",
      service_.c_str(), "account", SessionEntry::account, nullptr);
}

void LibsecretStore::erase(StoreCallback done) {
  auto call = start_call(std::move(done), time_limit_, late_reporter(StoreOperation::erase));
  secret_password_clear(session_schema(), call->cancellable.get(),
                        on_done_without_value<secret_password_clear_finish>, callback_ref(call),
                        "service", service_.c_str(), "account", SessionEntry::account, nullptr);
}

}  // namespace vellumdesk::linux_shell
