/*
 * Builds the content security policy for an HTML page, plus two headers for responses in general.
 * The page is scanned for inline scripts, whose hashes join script-src, so the policy has to be
 * computed from the final HTML: changing one byte inside a script afterwards makes the browser
 * block it.
 */
#include "app/access/page_policy.h"

#include "core/crypto.h"

namespace vellumdesk {
namespace {

// The 'sha256-…' source of every inline <script> element (one without a src attribute).
std::string inline_script_sources(const std::string& html) {
  std::string sources;
  std::size_t at = 0;
  while ((at = html.find("<script", at)) != std::string::npos) {
    const auto open_end = html.find('>', at);
    if (open_end == std::string::npos) break;
    const auto close = html.find("</script>", open_end);
    // An unclosed tag or element ends the scan, and the hashes gathered so far still count.
    if (close == std::string::npos) break;
    const std::string_view attributes(html.data() + at, open_end - at);
    if (attributes.find(" src=") == std::string_view::npos) {
      // The hash covers exactly the bytes between the tags, whitespace and line breaks included,
      // as browsers compute it.
      const std::string_view content(html.data() + open_end + 1, close - open_end - 1);
      sources += " 'sha256-" + base64(sha256_bytes(content)) + "'";
    }
    // Resuming at the closing tag keeps a "<script" inside the script's own text from being read
    // as another element.
    at = close;
  }
  return sources;
}

}  // namespace

std::string page_content_security_policy(const std::string& html, const PortalHosts& hosts) {
  const std::string portal_hosts = hosts.origin_of("*");
  return "default-src 'self'; script-src 'self'" + inline_script_sources(html) +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: " + portal_hosts +
         "; media-src 'self' blob: " + portal_hosts +
         "; font-src 'self' data:; connect-src 'self' " + portal_hosts +
         "; worker-src 'self' blob:; frame-src 'self' blob: " + portal_hosts +
         "; object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'";
}

void add_safety_headers(http::Response& response) {
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Referrer-Policy", "strict-origin-when-cross-origin");
}

}  // namespace vellumdesk
