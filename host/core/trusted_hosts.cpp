/*
 * Takes the organisation slug out of a stored session text and turns it into a portal host name,
 * falling back to the app host alone whenever the text or its slug is unusable.
 */
#include "trusted_hosts.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vellumdesk {

namespace {

// DNS allows a label 63 characters at most; capitals fail here instead of being folded.
bool is_dns_label(std::string_view text) {
  if (text.empty() || text.size() > 63 || text.front() == '-' || text.back() == '-') return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

}  // namespace

std::optional<std::string> session_slug(std::string_view session_text) {
  // With exceptions off, broken text parses to a discarded value, which is not an object.
  auto session = nlohmann::json::parse(session_text, nullptr, false);
  if (!session.is_object()) return std::nullopt;
  auto slug = session.find("slug");
  if (slug == session.end() || !slug->is_string()) return std::nullopt;
  std::string text = slug->get<std::string>();
  if (!is_dns_label(text)) return std::nullopt;
  return text;
}

std::vector<std::string> local_certificate_hosts(std::string_view portal_domain,
                                                 std::string_view session_text) {
  const std::string domain(portal_domain);
  std::vector<std::string> hosts{"app." + domain};
  // The slug app would only repeat the first host.
  if (auto slug = session_slug(session_text); slug && *slug != "app") {
    hosts.push_back(*slug + "." + domain);
  }
  return hosts;
}

}  // namespace vellumdesk
