/*
 * Starts the portal server from its command-line options and runs it until SIGINT or SIGTERM. The
 * main thread stays in serve() while a second thread waits for the signal and calls stop(). Help
 * exits with 0, bad options with 2, and a failure to construct the server with 1.
 */
#include <csignal>
#include <cstdio>
#include <exception>
#include <thread>

#include "runtime/options.h"
#include "runtime/portal_server.h"
#include "seed/demo.h"

#ifndef VELLUMDESK_WEB_DIST
#define VELLUMDESK_WEB_DIST "dist/web"
#endif
#ifndef VELLUMDESK_SAMPLES_DIR
#define VELLUMDESK_SAMPLES_DIR "build/samples"
#endif

int main(int argc, char** argv) {
  using namespace vellumdesk;
  const auto parsed = parse_options(argc, argv, VELLUMDESK_WEB_DIST, VELLUMDESK_SAMPLES_DIR);
  if (std::holds_alternative<ShowHelp>(parsed)) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (const auto* error = std::get_if<OptionError>(&parsed)) {
    std::fprintf(stderr, "vellumdesk-server: %s\n", error->message.c_str());
    return 2;
  }
  const auto& options = std::get<ServerOptions>(parsed);

  // Signals are taken by one waiting thread, so the workers never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // New threads inherit this mask, so it must be set before the server or the waiter can start
  // one. sigwait also relies on the signals being blocked: one that arrives early stays pending
  // until the waiter asks for it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  try {
    PortalServer server(options);
    const char* scheme = server.secure() ? "https" : "http";
    if (options.local) {
      std::printf(
          "Portal domain %s: the app at %s://app.%s/, sign-in codes at %s://app.%s/dev/outbox\n",
          server.portal_domain().c_str(), scheme, server.portal_domain().c_str(), scheme,
          server.portal_domain().c_str());
      if (const auto& certificate = server.local_certificate()) {
        std::printf("Local certificate %s (authority %s)\n", certificate->cert_file.c_str(),
                    certificate->ca_file.c_str());
      }
      if (options.seed_demo) {
        std::printf("Demo people:\n");
        for (const auto& persona : seed::demo_personas()) {
          std::printf("  %-28s %s\n", persona.email.c_str(), persona.description.c_str());
        }
      }
    }
    std::printf("Listening on %s://%s:%d\n", scheme, options.listen_host.c_str(), server.port());
    // Output to a pipe or file is fully buffered, so without the flush these lines could stay
    // unseen while serve() blocks.
    std::fflush(stdout);

    std::thread waiter([&server, signals] {
      int received = 0;
      sigwait(&signals, &received);
      server.stop();
    });
    server.serve();
    // serve() also returns when the listener fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter holds a reference to server, so it has to finish before server is destroyed at
    // the end of the try block.
    waiter.join();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellumdesk-server: %s\n", error.what());
    return 1;
  }
  return 0;
}
