#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "command_bridge.hpp"

namespace vellumdesk::linux_shell {

// Connects the page's `window.__VELLUMDESK__.invoke` to a command bridge. Only the top
// frame of a private-scheme page gets the bridge; messages from anywhere else (another
// origin, an iframe, a page that guessed the handler name) are refused.
class ScriptBridge {
 public:
  ScriptBridge(WebKitUserContentManager* content, const CommandBridge& commands);

  // Must be called once the view exists: messages are only answered for its pages.
  void attach(WebKitWebView* view) { view_ = view; }

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);

  const CommandBridge& commands_;
  std::string nonce_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace vellumdesk::linux_shell
