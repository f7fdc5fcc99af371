#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumdesk::svg {

// Makes an uploaded SVG image inert: keeps only the drawing elements and attributes of SVG,
// and drops scripts, event handlers, foreignObject, animation, references to anything outside
// the document (links, external images, CSS imports and url()s), comments and processing
// instructions. What a link wraps stays in its place. Embedded raster images (data: PNG, JPEG,
// GIF, WebP) stay.
//
// Answers the cleaned document, or nullopt when the input is no well-formed SVG document or
// declares entities.
std::optional<std::string> sanitize(std::string_view input);

}  // namespace vellumdesk::svg
