#pragma once

#include <string>
#include <string_view>

namespace vellumdesk::linux_shell {

// Name of the WebKit script message handler the bridge posts to.
inline constexpr const char* kBridgeHandlerName = "vellumdesk";

// Attribute marking drag regions of the page's title bar. A bare marker counts presses on
// the element itself; the value "deep" also counts presses on its non-interactive children.
inline constexpr std::string_view kDragRegionAttribute = "data-vellumdesk-drag-region";

// The script injected at document start into the top frame: defines the frozen
// `window.__VELLUMDESK__` bridge (pages of the private scheme only) and the drag regions.
// `nonce` is a per-process secret that lets the host tell the bridge's own messages
// from messages posted by other frames.
std::string bridge_script(std::string_view nonce);

}  // namespace vellumdesk::linux_shell
