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

// No script URL and no url() other than a fragment of this document. CSS reads "\72" as "r",
// so a value holding an escape could spell what the checks look for: it is never inert.
bool is_inert_value(std::string_view value) {
  if (value.find('\\') != std::string_view::npos) return false;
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

bool is_svg(const xmlNode* node) {
  const std::string_view ns = namespace_of(node->ns);
  return ns.empty() || ns == kSvgNamespace;
}

bool keeps_element(const xmlNode* node) {
  const std::string_view name = view(node->name);
  return is_svg(node) && std::find(kElements.begin(), kElements.end(), name) != kElements.end();
}

// A link goes, but what it wraps is often the whole drawing: its children take its place.
bool is_unwrapped(const xmlNode* node) { return is_svg(node) && view(node->name) == "a"; }

// Moves the children of `node` in front of it, as they are (libxml2's own insertion would
// merge neighbouring text, which is then never judged again), and frees `node`. Answers the
// first moved child, or what followed `node` when it had none.
xmlNode* unwrap(xmlNode* node) {
  xmlNode* first = node->children;
  xmlNode* last = node->last;
  if (first) {
    for (xmlNode* child = first; child; child = child->next) child->parent = node->parent;
    first->prev = node->prev;
    if (node->prev) {
      node->prev->next = first;
    } else {
      node->parent->children = first;
    }
    last->next = node;
    node->prev = last;
    node->children = nullptr;
    node->last = nullptr;
  }
  // Namespaces the children took from the link's own declarations are declared anew where
  // they now stand.
  for (xmlNode* child = first; child && child != node; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) xmlReconciliateNs(node->doc, child);
  }
  xmlNode* after = first ? first : node->next;
  xmlUnlinkNode(node);
  xmlFreeNode(node);
  return after;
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

void remove(xmlNode* node) {
  xmlUnlinkNode(node);
  xmlFreeNode(node);
}

bool is_text(const xmlNode* node) {
  return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// A style sheet is the text of its element read as one (pieces that a comment or a CDATA
// section split join up again once those are gone), kept only while it reaches nothing outside
// the document. Nothing else belongs in it.
void clean_style(xmlNode* style) {
  std::string sheet;
  for (const xmlNode* node = style->children; node; node = node->next) {
    if (is_text(node)) sheet += view(node->content);
  }
  const bool keeps_sheet = is_inert_value(sheet);
  for (xmlNode* node = style->children; node;) {
    xmlNode* next = node->next;
    if (!keeps_sheet || !is_text(node)) remove(node);
    node = next;
  }
}

void clean(xmlNode* parent) {
  for (xmlNode* node = parent->children; node;) {
    if (node->type == XML_ELEMENT_NODE && is_unwrapped(node)) {
      // The former children are judged where they now stand.
      node = unwrap(node);
      continue;
    }
    xmlNode* next = node->next;
    bool keep = false;
    switch (node->type) {
      case XML_ELEMENT_NODE:
        keep = keeps_element(node);
        if (keep) {
          clean_attributes(node);
          if (view(node->name) == "style") {
            clean_style(node);
          } else {
            clean(node);
          }
        }
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        keep = true;
        break;
      default:  // comments, processing instructions, entity references
        break;
    }
    if (!keep) remove(node);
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
