#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace vellumdesk::linux_shell {

// Whether `dri` (normally /dev/dri) offers a GPU render node (renderD*) to draw with.
bool has_render_node(const std::filesystem::path& dri);

// Without a render node, WebKit's accelerated compositing draws through a software OpenGL
// (llvmpipe under Xvfb or a virtual machine): more CPU and memory than its own CPU painter.
// With a GPU, WebKit's default (accelerated) stays.
void choose_hardware_acceleration(WebKitSettings* settings, const std::filesystem::path& dri);

}  // namespace vellumdesk::linux_shell
