/*
 * Carries commands from the page to the command bridge and their outcomes back as script replies.
 * The constructor makes a nonce, injects it with the bridge script and registers the message
 * handler; on_message passes each message to handle, which checks the nonce and the view's current
 * address before it invokes a command. Until attach has set the view, messages are refused. The
 * signal connection holds a raw pointer to the ScriptBridge, so the object must stay alive and in
 * place while the content manager can still emit.
 */
#include "script_bridge.hpp"

#include <memory>

#include "glib_ownership.hpp"
#include "navigation_rules.hpp"
#include "page_scripts.hpp"
#include "random_token.hpp"

namespace vellumdesk::linux_shell {

namespace {

// A missing or non-string property reads as an empty string, so a message without args still
// reaches the command bridge, with empty text.
std::string string_property(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  std::string text;
  if (value && jsc_value_is_string(value)) {
    g_autofree gchar* chars = jsc_value_to_string(value);
    text = chars;
  }
  return text;
}

void send_reply(WebKitScriptMessageReply* reply, JSCContext* context,
                const CommandOutcome& outcome) {
  // A refusal rejects the promise the page got from posting the message; a success resolves it
  // with the JSON rebuilt as a value in the page's own script context.
  if (!outcome) {
    webkit_script_message_reply_return_error_message(reply, outcome.error().c_str());
    return;
  }
  const std::string json = outcome->dump();
  g_autoptr(JSCValue) value = jsc_value_new_from_json(context, json.c_str());
  webkit_script_message_reply_return_value(reply, value);
}

}  // namespace

ScriptBridge::ScriptBridge(WebKitUserContentManager* content, const CommandBridge& commands)
    : commands_(commands), nonce_(random_hex_token(32)) {
  const std::string source = bridge_script(nonce_);
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);

  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kBridgeHandlerName, nullptr);
  const std::string signal =
      std::string("script-message-with-reply-received::") + kBridgeHandlerName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), this);
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<ScriptBridge*>(self)->handle(message, reply);
  // TRUE claims the message even when the answer comes later, which works because handle takes its
  // own reference to the reply.
  return TRUE;
}

void ScriptBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  const char* page = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  if (!jsc_value_is_object(message) || string_property(message, "nonce") != nonce_ || !page ||
      !is_private_page(page)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "the desktop bridge is not available here");
    return;
  }
  const std::string command = string_property(message, "command");
  const std::string args = string_property(message, "args");

  // Commands may answer later (the vault waits for the Secret Service): keep the reply
  // and the script context alive until then, and let them go once answered.
  struct PendingReply {
    std::unique_ptr<WebKitScriptMessageReply, decltype(&webkit_script_message_reply_unref)> reply;
    GObjectPtr<JSCContext> context;
  };
  // Shared, so that copies of the callback see the same reply: once one has answered and reset it,
  // another call returns early.
  auto pending = std::make_shared<PendingReply>(PendingReply{
      {webkit_script_message_reply_ref(reply), &webkit_script_message_reply_unref},
      GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))))});
  commands_.invoke(command, args, [pending](CommandOutcome outcome) {
    if (!pending->reply) return;  // answered already
    send_reply(pending->reply.get(), pending->context.get(), outcome);
    pending->reply.reset();
    pending->context.reset();
  });
}

}  // namespace vellumdesk::linux_shell
