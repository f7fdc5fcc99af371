/*
 * Shows the most recent outbox messages in one of two forms chosen by the Accept header. Both
 * forms start from the same list, read once from the store. The JSON branch builds an array and
 * returns through json_response, while the HTML branch joins a page as text and sets its own
 * headers. Message content is untrusted for HTML purposes, so it passes through escape_html on its
 * way into the page.
 */
#include "app/mail/outbox_page.h"

#include "app/json/json_body.h"
#include "app/json/responses.h"
#include "core/time_format.h"
#include "store/outbox.h"

namespace vellumdesk {
namespace {

// The limit passed to the store, so the page stays bounded however long the outbox grows.
constexpr int kShown = 200;

// Works in a single pass over the input, so the ampersands it adds are not escaped again: "<b>"
// becomes "&lt;b&gt;". Quotes are covered too, which makes the result usable inside attributes.
std::string escape_html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string html_page(const std::vector<OutboxMessage>& messages) {
  std::string html =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Vellumdesk outbox</title><style>"
      "body{font-family:system-ui,sans-serif;margin:2rem auto;max-width:48rem;padding:0 1rem;"
      "color:#1f1b2e}h1{font-size:1.4rem}article{border:1px solid #ddd;border-radius:8px;"
      "padding:.75rem 1rem;margin:.75rem 0}header{display:flex;justify-content:space-between;"
      "gap:1rem;font-size:.85rem;color:#555}pre{white-space:pre-wrap;font:inherit;margin:.5rem 0 0}"
      "</style></head><body><h1>Outbox</h1>"
      "<p>Messages this local server would have emailed, newest first.</p>";
  if (messages.empty()) html += "<p>No messages yet.</p>";
  for (const auto& message : messages) {
    // The time is the one value inserted unescaped, since it is formatted here from a number and
    // not taken from a message.
    html += "<article><header><span>To <strong>" + escape_html(message.to) +
            "</strong></span><time>" + iso_timestamp(message.created_at) + "</time></header><h2>" +
            escape_html(message.subject) + "</h2><pre>" + escape_html(message.text) +
            "</pre></article>";
  }
  return html + "</body></html>";
}

}  // namespace

http::Response outbox_page(AppContext& ctx, const http::Request& request) {
  auto db = ctx.database.acquire();
  const auto messages = outbox::list(*db, kShown);
  // The header is lowered before the search because media types ignore case; a missing header
  // counts as empty and selects the page.
  if (to_lower(request.header("Accept").value_or("")).find("application/json") !=
      std::string::npos) {
    Json list = Json::array();
    for (const auto& message : messages) {
      list.push_back({{"to", message.to},
                      {"subject", message.subject},
                      {"text", message.text},
                      {"createdAt", iso_timestamp(message.created_at)}});
    }
    return json_response(list);
  }
  http::Response response;
  response.content_type = "text/html; charset=utf-8";
  response.body = html_page(messages);
  response.set_header("Cache-Control", "no-store");
  // The page needs only its inline style block, so everything else is refused, including scripts
  // and being framed by another page.
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
  return response;
}

}  // namespace vellumdesk
