/*
 * Looks up TXT and CNAME records through ldns and parses the text that names a server to ask. Each
 * lookup builds its own resolver, sends its query and copies the results into standard strings
 * before the ldns objects are freed, so calls share no ldns state. A failure on the way, from an
 * unreadable name to an error code in the reply, becomes a null list, which the public methods
 * turn into an empty result.
 */
#include "dns/resolver.h"

#include <arpa/inet.h>
#include <ldns/ldns.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace vellumdesk::dns {
namespace {

// Bounds one wait for a server, not the whole lookup: retries and further name servers add to it.
constexpr int kTimeoutSeconds = 2;
constexpr int kRetries = 2;

struct ResolverFree {
  void operator()(ldns_resolver* resolver) const { ldns_resolver_deep_free(resolver); }
};
struct PacketFree {
  void operator()(ldns_pkt* packet) const { ldns_pkt_free(packet); }
};
struct RdfFree {
  void operator()(ldns_rdf* rdf) const { ldns_rdf_deep_free(rdf); }
};
// The deep free also releases the records in the list, so a pointer taken from it must not outlive
// the list.
struct RrListFree {
  void operator()(ldns_rr_list* list) const { ldns_rr_list_deep_free(list); }
};
using ResolverPtr = std::unique_ptr<ldns_resolver, ResolverFree>;
using PacketPtr = std::unique_ptr<ldns_pkt, PacketFree>;
using RdfPtr = std::unique_ptr<ldns_rdf, RdfFree>;
using RrListPtr = std::unique_ptr<ldns_rr_list, RrListFree>;

bool is_ipv4(const std::string& text) {
  in_addr out{};
  return inet_pton(AF_INET, text.c_str(), &out) == 1;
}

bool is_ipv6(const std::string& text) {
  in6_addr out{};
  return inet_pton(AF_INET6, text.c_str(), &out) == 1;
}

// The whole text must be a number from 1 to 65535: "53x" fails because parsing stops before the
// end, and an empty or overflowing text fails with an error.
std::optional<int> parse_port(const std::string& text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

ResolverPtr make_resolver(const std::optional<ServerAddress>& server) {
  ldns_resolver* raw = nullptr;
  if (server) {
    raw = ldns_resolver_new();
    if (!raw) return nullptr;
    // Takes ownership at once so that the early return below frees the half-built resolver.
    ResolverPtr resolver(raw);
    RdfPtr address(ldns_rdf_new_frm_str(
        is_ipv6(server->address) ? LDNS_RDF_TYPE_AAAA : LDNS_RDF_TYPE_A, server->address.c_str()));
    // ldns stores its own copy of the address, so the local one is still freed here.
    if (!address ||
        ldns_resolver_push_nameserver(resolver.get(), address.get()) != LDNS_STATUS_OK) {
      return nullptr;
    }
    ldns_resolver_set_port(resolver.get(), static_cast<uint16_t>(server->port));
    ldns_resolver_set_recursive(resolver.get(), true);
    // Released so that both branches leave a raw pointer for the single owner created below.
    raw = resolver.release();
  } else if (ldns_resolver_new_frm_file(&raw, nullptr) != LDNS_STATUS_OK) {
    return nullptr;
  }
  ResolverPtr resolver(raw);
  ldns_resolver_set_timeout(resolver.get(), timeval{kTimeoutSeconds, 0});
  ldns_resolver_set_retry(resolver.get(), kRetries);
  return resolver;
}

// The answer section's records of the type, or none when the lookup failed.
RrListPtr answers(const std::optional<ServerAddress>& server, const std::string& name,
                  ldns_rr_type type) {
  const auto resolver = make_resolver(server);
  if (!resolver) return nullptr;
  RdfPtr owner(ldns_dname_new_frm_str(name.c_str()));
  if (!owner) return nullptr;
  PacketPtr packet(
      ldns_resolver_query(resolver.get(), owner.get(), type, LDNS_RR_CLASS_IN, LDNS_RD));
  // A name that does not exist comes back as an error code, so it looks the same to callers as a
  // server that did not reply.
  if (!packet || ldns_pkt_get_rcode(packet.get()) != LDNS_RCODE_NOERROR) return nullptr;
  // The list holds copies of the records and stays valid after the packet is freed.
  return RrListPtr(ldns_pkt_rr_list_by_type(packet.get(), type, LDNS_SECTION_ANSWER));
}

}  // namespace

std::optional<ServerAddress> parse_server_address(const std::string& text) {
  // Bare addresses go first because IPv6 text is full of colons. "::1:5353" is itself a valid IPv6
  // address and gets port 53; a port after IPv6 needs brackets.
  if (is_ipv4(text) || is_ipv6(text)) return ServerAddress{text, 53};
  std::string address;
  std::string port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find("]:");
    if (close == std::string::npos) return std::nullopt;
    // For "[::1]:5353" the "]:" is at index 4, so the address is the 3 characters from index 1 and
    // the port starts at index 6.
    address = text.substr(1, close - 1);
    port = text.substr(close + 2);
    if (!is_ipv6(address)) return std::nullopt;
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    address = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (!is_ipv4(address)) return std::nullopt;
  }
  const auto number = parse_port(port);
  if (!number) return std::nullopt;
  return ServerAddress{address, *number};
}

std::vector<std::string> Resolver::txt_records(const std::string& name) const {
  std::vector<std::string> out;
  const auto records = answers(server_, name, LDNS_RR_TYPE_TXT);
  if (!records) return out;
  for (std::size_t i = 0; i < ldns_rr_list_rr_count(records.get()); ++i) {
    const ldns_rr* record = ldns_rr_list_rr(records.get(), i);
    std::string text;
    // Each character-string is one length byte and that many bytes.
    for (std::size_t j = 0; j < ldns_rr_rd_count(record); ++j) {
      const ldns_rdf* part = ldns_rr_rdf(record, j);
      const std::size_t size = ldns_rdf_size(part);
      const uint8_t* data = ldns_rdf_data(part);
      if (size == 0) continue;
      // Capped at the bytes that follow the length byte, so a wrong length cannot read past the
      // data.
      const std::size_t length = std::min<std::size_t>(data[0], size - 1);
      text.append(reinterpret_cast<const char*>(data + 1), length);
    }
    out.push_back(std::move(text));
  }
  return out;
}

std::optional<std::string> Resolver::cname_target(const std::string& name) const {
  const auto records = answers(server_, name, LDNS_RR_TYPE_CNAME);
  if (!records || ldns_rr_list_rr_count(records.get()) == 0) return std::nullopt;
  const ldns_rr* record = ldns_rr_list_rr(records.get(), 0);
  if (ldns_rr_rd_count(record) < 1) return std::nullopt;
  // ldns allocates this text with malloc, hence free instead of delete.
  std::unique_ptr<char, decltype(&free)> text(ldns_rdf2str(ldns_rr_rdf(record, 0)), &free);
  if (!text) return std::nullopt;
  std::string target = text.get();
  if (!target.empty() && target.back() == '.') target.pop_back();
  // Taking unsigned char matters: tolower is undefined for negative values. "Mail.Example.COM."
  // ends up as "mail.example.com".
  std::transform(target.begin(), target.end(), target.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return target;
}

}  // namespace vellumdesk::dns
