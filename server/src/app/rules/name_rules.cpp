/*
 * Judges slugs and host names with one shared DNS label test. Comparisons are exact, so hosts and
 * domains should be in the form normalize_hostname returns.
 */
#include "app/rules/name_rules.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/json/json_body.h"

namespace vellumdesk {
namespace {

bool is_label_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool is_dns_label(std::string_view label) {
  return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
         std::all_of(label.begin(), label.end(), is_label_character);
}

}  // namespace

bool is_valid_slug(const std::string& slug) { return slug.size() >= 3 && is_dns_label(slug); }

bool is_reserved_slug(const std::string& slug) {
  static constexpr std::array<std::string_view, 8> kReserved = {
      "app", "api", "www", "admin", "mail", "static", "assets", "status"};
  return std::find(kReserved.begin(), kReserved.end(), slug) != kReserved.end();
}

std::optional<std::string> normalize_hostname(const std::string& text) {
  std::string host = to_lower(trim(text));
  // Drops one final dot; with two, the empty last label is refused in the loop.
  if (!host.empty() && host.back() == '.') host.pop_back();
  if (host.empty() || host.size() > 253) return std::nullopt;
  std::size_t labels = 0;
  // Views into host, which must therefore stay unchanged until the last check is done.
  std::string_view last;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label =
        std::string_view(host).substr(start, dot == std::string::npos ? dot : dot - start);
    if (!is_dns_label(label)) return std::nullopt;
    ++labels;
    last = label;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (labels < 2) return std::nullopt;
  if (std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return host;
}

bool is_within_domain(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  // The dot test keeps "badexample.com" out of "example.com", while "a.example.com" has a dot at
  // index 13 - 11 - 1 = 1. The size test above keeps that subtraction from wrapping.
  return host.size() > domain.size() &&
         host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == '.';
}

}  // namespace vellumdesk
