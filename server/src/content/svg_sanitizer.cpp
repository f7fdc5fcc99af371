#include "content/svg_sanitizer.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>

namespace vellumdesk::svg {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

constexpr std::array<std::string_view, 42> kElements = {
    "svg",
    "g",
    "defs",
    "symbol",
    "use",
    "title",
    "desc",
    "style",
    "path",
    "rect",
    "circle",
    "ellipse",
    "line",
    "polyline",
    "polygon",
    "text",
    "tspan",
    "textPath",
    "linearGradient",
    "radialGradient",
    "stop",
    "clipPath",
    "mask",
    "pattern",
    "marker",
    "image",
    "filter",
    "feBlend",
    "feColorMatrix",
    "feComponentTransfer",
    "feComposite",
    "feDropShadow",
    "feFlood",
    "feFuncA",
    "feFuncB",
    "feFuncG",
    "feFuncR",
    "feGaussianBlur",
    "feMerge",
    "feMergeNode",
    "feMorphology",
    "feOffset",
};

constexpr std::array<std::string_view, 4> kImageData = {"data:image/png;", "data:image/jpeg;",
                                                        "data:image/gif;", "data:image/webp;"};

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::string_view view(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view namespace_of(const xmlNs* ns) { return ns ? view(ns->href) : std::string_view(); }

// Lower case without whitespace or control characters, the way browsers read "java script:".
std::string squeezed(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c > ' ') out += static_cast<char>(std::tolower(c));
  }
  return out;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// No script URL and no url() other than a fragment of this document.
bool is_inert_value(std::string_view value) {
  const std::string text = squeezed(value);
  if (text.find("javascript:") != std::string::npos ||
      text.find("vbscript:") != std::string::npos ||
      text.find("expression(") != std::string::npos || text.find("@import") != std::string::npos ||
      text.find("behavior:") != std::string::npos ||
      text.find("-moz-binding") != std::string::npos) {
    return false;
  }
  for (std::size_t at = text.find("url("); at != std::string::npos;
       at = text.find("url(", at + 1)) {
    std::size_t start = at + 4;
    if (start < text.size() && (text[start] == '"' || text[start] == '\'')) ++start;
    if (start >= text.size() || text[start] != '#') return false;
  }
  return true;
}

bool is_safe_link(std::string_view element, std::string_view value) {
  const std::string text = squeezed(value);
  if (starts_with(text, "#")) return true;
  return element == "image" &&
         std::any_of(kImageData.begin(), kImageData.end(),
                     [&](std::string_view prefix) { return starts_with(text, prefix); });
}

bool keeps_attribute(std::string_view element, const xmlAttr* attribute) {
  const std::string_view name = view(attribute->name);
  const std::string_view ns = namespace_of(attribute->ns);
  if (!ns.empty() && ns != kXlinkNamespace && ns != kXmlNamespace) return false;
  if (squeezed(name).rfind("on", 0) == 0) return false;
  std::unique_ptr<xmlChar, decltype(xmlFree)> value(
      xmlNodeListGetString(attribute->doc, attribute->children, 1), xmlFree);
  const std::string_view text = view(value.get());
  if (name == "href") return is_safe_link(element, text);
  return is_inert_value(text);
}

bool keeps_element(const xmlNode* node) {
  const std::string_view ns = namespace_of(node->ns);
  if (!ns.empty() && ns != kSvgNamespace) return false;
  const std::string_view name = view(node->name);
  return std::find(kElements.begin(), kElements.end(), name) != kElements.end();
}

void clean(xmlNode* parent);

void clean_attributes(xmlNode* node) {
  const std::string_view element = view(node->name);
  for (xmlAttr* attribute = node->properties; attribute;) {
    xmlAttr* next = attribute->next;
    if (!keeps_attribute(element, attribute)) xmlRemoveProp(attribute);
    attribute = next;
  }
}

void clean(xmlNode* parent) {
  for (xmlNode* node = parent->children; node;) {
    xmlNode* next = node->next;
    bool keep = false;
    switch (node->type) {
      case XML_ELEMENT_NODE:
        keep = keeps_element(node);
        if (keep) {
          clean_attributes(node);
          clean(node);
        }
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        // Style sheets are kept only while they reach nothing outside the document.
        keep = view(parent->name) != "style" || is_inert_value(view(node->content));
        break;
      default:  // comments, processing instructions, entity references
        break;
    }
    if (!keep) {
      xmlUnlinkNode(node);
      xmlFreeNode(node);
    }
    node = next;
  }
}

bool declares_entities(const xmlDoc* doc) {
  for (const xmlDtd* dtd : {doc->intSubset, doc->extSubset}) {
    if (!dtd) continue;
    for (const xmlNode* node = dtd->children; node; node = node->next) {
      if (node->type == XML_ENTITY_DECL) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> sanitize(std::string_view input) {
  if (input.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  // No network, no entity substitution, no DTD loading; errors stay off the console.
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlReadMemory(input.data(), static_cast<int>(input.size()), "image.svg", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc || declares_entities(doc.get())) return std::nullopt;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || view(root->name) != "svg") return std::nullopt;
  const std::string_view ns = namespace_of(root->ns);
  if (!ns.empty() && ns != kSvgNamespace) return std::nullopt;

  if (doc->intSubset) {
    xmlDtd* dtd = doc->intSubset;
    xmlUnlinkNode(reinterpret_cast<xmlNode*>(dtd));
    xmlFreeDtd(dtd);
  }
  for (xmlNode* node = doc->children; node;) {
    xmlNode* next = node->next;
    if (node != root) {
      xmlUnlinkNode(node);
      xmlFreeNode(node);
    }
    node = next;
  }
  clean_attributes(root);
  clean(root);

  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
  if (!buffer || xmlNodeDump(buffer.get(), doc.get(), root, 0, 0) < 0) return std::nullopt;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
         std::string(view(xmlBufferContent(buffer.get())));
}

}  // namespace vellumdesk::svg
