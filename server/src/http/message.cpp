/*
 * Looks up and edits the headers, query and host name of requests and responses. Request headers
 * sit in a multimap whose ordering ignores case, so a plain find does too; response headers sit in
 * a vector that keeps insertion order and is scanned. Lookups return copies, with nullopt setting
 * an absent name apart from an empty value.
 */
#include "http/message.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace vellumdesk::http {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Two names count as the same key when neither sorts before the other, as with "Host" and "HOST".
// The cast is needed because tolower is undefined for negative char values.
bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::string> Request::header(std::string_view name) const {
  const auto found = headers.find(name);
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> Request::query_value(const std::string& name) const {
  const auto found = query.find(name);
  if (found == query.end()) return std::nullopt;
  return found->second;
}

std::string Request::host_name() const {
  std::string host = header("Host").value_or("");
  if (!host.empty() && host.front() == '[') {
    // Keeps the brackets of an IPv6 literal: "[::1]:8080" becomes "[::1]". Without a closing
    // bracket, npos + 1 wraps to 0 and the name comes out empty.
    host = host.substr(0, host.find(']') + 1);
  } else if (const auto colon = host.find(':'); colon != std::string::npos) {
    host.resize(colon);
  }
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Runs after the port is cut, so "App.Example.com.:8443" ends as "app.example.com".
  if (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

OpenFile::~OpenFile() { ::close(descriptor_); }

void Response::set_header(const std::string& name, const std::string& value) {
  // Erases every match before appending, so a replaced header moves to the end of the list.
  std::erase_if(headers,
                [&](const auto& header) { return equal_ignoring_case(header.first, name); });
  headers.emplace_back(name, value);
}

void Response::add_header(const std::string& name, const std::string& value) {
  headers.emplace_back(name, value);
}

std::optional<std::string> Response::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equal_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

}  // namespace vellumdesk::http
