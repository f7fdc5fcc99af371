/*
 * Builds the script that links the user interface's top page to the native side. In the page it
 * first checks the frame, the scheme and the host, then publishes a frozen object whose invoke
 * posts a command, its JSON arguments and the nonce to the message handler. It also turns mouse
 * presses on drag regions into the command that starts moving the window.
 */
#include "page_scripts.hpp"

#include <nlohmann/json.hpp>

#include "app_identity.hpp"
#include "command_bridge.hpp"

namespace vellumdesk::linux_shell {

namespace {

// The nonce and the bound post function stay inside the closure, out of the published object. An
// element that carries the drag attribute itself starts a drag at once. Inside a "deep" region the
// walk goes from the target up to the region, so a press on an icon within a button there does not
// drag.
constexpr std::string_view kTemplate = R"JS((() => {
  const config = __CONFIG__;
  if (window.top !== window) return;
  if (location.protocol !== config.scheme + ':' || location.hostname !== config.host) return;
  const handler = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers[config.handler];
  if (!handler) return;
  const post = handler.postMessage.bind(handler);

  const invoke = (command, args) => {
    if (typeof command !== 'string') {
      return Promise.reject(new TypeError('command must be a string'));
    }
    let payload;
    try {
      payload = JSON.stringify(args === undefined ? {} : args);
    } catch (error) {
      return Promise.reject(new TypeError('arguments must be JSON: ' + error.message));
    }
    return post({ command, args: payload === undefined ? '{}' : payload, nonce: config.nonce });
  };
  const bridge = Object.freeze({ invoke });
  Object.defineProperty(window, '__VELLUMDESK__', {
    value: bridge, writable: false, configurable: false, enumerable: false,
  });

  const interactive = 'a, button, input, select, textarea, label, summary, [contenteditable=""],' +
    '[contenteditable="true"], [role="button"], [role="link"], [role="menuitem"],' +
    '[role="checkbox"], [role="radio"], [role="switch"], [role="tab"], [role="option"],' +
    '[role="slider"], [role="textbox"], [role="combobox"], [role="searchbox"]';
  const attribute = config.dragAttribute;

  const startsDrag = (target) => {
    if (!(target instanceof Element)) return false;
    if (target.hasAttribute(attribute)) return true;
    const region = target.closest('[' + attribute + '="deep"]');
    if (!region) return false;
    for (let node = target; node && node !== region; node = node.parentElement) {
      if (node.matches(interactive)) return false;
    }
    return true;
  };

  document.addEventListener('mousedown', (event) => {
    // A second press of a double-click neither drags nor zooms the window.
    if (event.button !== 0 || event.detail > 1 || !startsDrag(event.target)) return;
    event.preventDefault();
    invoke(config.dragCommand, {}).catch(() => {});
  }, true);
})();
)JS";

}  // namespace

std::string bridge_script(std::string_view nonce) {
  const nlohmann::json config = {
      {"scheme", PrivateScheme::name},         {"host", PrivateScheme::host},
      {"handler", kBridgeHandlerName},         {"nonce", nonce},
      {"dragAttribute", kDragRegionAttribute}, {"dragCommand", commands::kStartDragging},
  };
  std::string script(kTemplate);
  const std::string placeholder = "__CONFIG__";
  // The dumped JSON is also a valid JavaScript literal, with the strings quoted and escaped. Only
  // the first match is replaced, so the template must contain the placeholder exactly once;
  // without it, replace would throw std::out_of_range.
  script.replace(script.find(placeholder), placeholder.size(), config.dump());
  return script;
}

}  // namespace vellumdesk::linux_shell
