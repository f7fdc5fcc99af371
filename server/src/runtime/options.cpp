/*
 * Turns the command line into usable options, a request for help or an error message, and builds
 * the help text. parse_options walks the arguments once, left to right, and returns at the first
 * one it can't accept. Rules that involve more than one option are checked after the walk, so the
 * order of options doesn't matter to them. The outcome is returned as a value, which leaves
 * printing and exiting to the caller.
 */
#include "runtime/options.h"

#include <charconv>

#include "dns/resolver.h"
#include "seed/demo.h"

namespace vellumdesk {
namespace {

// Splits at the last colon, so an IPv6 host keeps its own colons: "[::1]:8443" gives host "::1"
// and port 8443. `out` is written only once both parts have passed.
bool parse_listen(const std::string& value, ServerOptions& out) {
  const auto colon = value.rfind(':');
  // An empty host, as in ":8443", is refused rather than taken to mean every address.
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = value.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  int port = -1;
  const char* begin = value.data() + colon + 1;
  const char* end = value.data() + value.size();
  const auto [ptr, error] = std::from_chars(begin, end, port);
  // from_chars stops at the first character that isn't part of a number, so `ptr` must have
  // reached the end: "80x" reads as 80 and is still refused. Port 0 passes.
  if (error != std::errc() || ptr != end || port < 0 || port > 65535) return false;
  out.listen_host = host;
  out.listen_port = port;
  return true;
}

}  // namespace

std::string help_text() {
  std::string text =
      "Usage: vellumdesk-server [options]\n"
      "\n"
      "The Vellumdesk stand-in server: authentication, the portal API and the built user\n"
      "interface on the app host app.<portal domain> and on each organisation's host\n"
      "<slug>.<portal domain>.\n"
      "\n"
      "Options:\n"
      "  --data DIR             where the database, secrets and local certificates live "
      "(required)\n"
      "  --listen HOST:PORT     address to listen on (default 127.0.0.1:8443; port 0 picks a free "
      "one)\n"
      "  --portal-domain DOMAIN domain of the portal hosts, may carry a port\n"
      "                         (default in local mode: vellumdesk.localhost:<listen port>)\n"
      "  --local                local mode: own certificate authority and certificate in DIR/tls,\n"
      "                         emails printed to the console and listed at\n"
      "                         https://app.<portal domain>/dev/outbox\n"
      "  --seed demo            add the demo organisations and people (kept if already there)\n"
      "  --web DIR              the built user interface to serve\n"
      "  --samples DIR          the demo data's files (default: the build's samples)\n"
      "  --releases DIR         serve DIR's latest.json and release archives at /downloads/\n"
      "  --tls-cert FILE        certificate to serve outside local mode (with --tls-key);\n"
      "                         without both, plain HTTP\n"
      "  --tls-key FILE         the certificate's private key\n"
      "  --trusted-origin URL   another origin allowed to call the API with credentials\n"
      "                         (repeatable), e.g. a development server\n"
      "  --max-connections-per-address N\n"
      "                         open connections one client address may hold (default 128)\n"
      "  --dns-server HOST:PORT name server that custom domains are checked against\n"
      "                         (default: the system's)\n"
      "  --help                 show this text\n"
      "\n"
      "Demo people (--seed demo); sign in with any of them, the code appears in the console\n"
      "and at /dev/outbox on the app host:\n";
  for (const auto& persona : seed::demo_personas()) {
    // Descriptions line up 30 characters after the start of the email: one of 23 characters gets 7
    // spaces. The cap of 29 leaves at least one space after a longer email and keeps the unsigned
    // subtraction from wrapping.
    text += "  " + persona.email +
            std::string(30 - std::min<std::size_t>(29, persona.email.size()), ' ') +
            persona.description + "\n";
  }
  return text;
}

ParsedOptions parse_options(int argc, const char* const* argv, const std::string& default_web_dir,
                            const std::string& default_samples_dir) {
  ServerOptions options;
  options.web_dir = default_web_dir;
  options.samples_dir = default_samples_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help wins over whatever follows it, but a faulty argument further left is reported first.
    if (arg == "--help" || arg == "-h") return ShowHelp{};
    if (arg == "--local") {
      options.local = true;
      continue;
    }
    // A new option with a value has to be added both here and to the chain below, because the
    // chain's last branch takes whatever it doesn't name as a trusted origin.
    const bool takes_value = arg == "--data" || arg == "--listen" || arg == "--portal-domain" ||
                             arg == "--seed" || arg == "--web" || arg == "--samples" ||
                             arg == "--releases" || arg == "--tls-cert" || arg == "--tls-key" ||
                             arg == "--trusted-origin" || arg == "--max-connections-per-address" ||
                             arg == "--dns-server";
    if (!takes_value) return OptionError{"unknown option " + arg + " (see --help)"};
    if (i + 1 >= argc) return OptionError{arg + " needs a value"};
    const std::string value = argv[++i];
    if (arg == "--data") {
      options.data_dir = value;
    } else if (arg == "--listen") {
      if (!parse_listen(value, options))
        return OptionError{"--listen wants HOST:PORT, got " + value};
    } else if (arg == "--portal-domain") {
      options.portal_domain = value;
    } else if (arg == "--seed") {
      if (value != "demo") return OptionError{"--seed knows only demo, got " + value};
      options.seed_demo = true;
    } else if (arg == "--web") {
      options.web_dir = value;
    } else if (arg == "--samples") {
      options.samples_dir = value;
    } else if (arg == "--releases") {
      options.release_dir = value;
    } else if (arg == "--tls-cert") {
      options.tls_cert = value;
    } else if (arg == "--tls-key") {
      options.tls_key = value;
    } else if (arg == "--max-connections-per-address") {
      std::size_t count = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
      // The unsigned type makes from_chars refuse "-5", the end check refuses "12x", and 0 is
      // ruled out on its own.
      if (error != std::errc() || end != value.data() + value.size() || count == 0) {
        return OptionError{"--max-connections-per-address wants a positive number, got " + value};
      }
      options.max_connections_per_address = count;
    } else if (arg == "--dns-server") {
      // Parsed here only to refuse a bad address early; the text itself is stored, and
      // PortalServer parses it again.
      if (!dns::parse_server_address(value)) {
        return OptionError{"--dns-server wants HOST[:PORT], got " + value};
      }
      options.dns_server = value;
    } else {
      options.trusted_origins.push_back(value);
    }
  }
  if (options.data_dir.empty()) return OptionError{"--data DIR is required"};
  // Differing presence means that exactly one of the two was given.
  if (options.tls_cert.has_value() != options.tls_key.has_value()) {
    return OptionError{"--tls-cert and --tls-key go together"};
  }
  // In local mode the domain may stay empty, since its default contains the port, which is known
  // only after binding.
  if (options.portal_domain.empty() && !options.local) {
    return OptionError{"--portal-domain is required outside local mode"};
  }
  return options;
}

}  // namespace vellumdesk
