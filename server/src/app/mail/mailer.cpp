/*
 * Records each message in the outbox and, when printing is on, echoes it to standard output.
 */
#include "app/mail/mailer.h"

#include <cstdio>

#include "store/outbox.h"

namespace vellumdesk {

void Mailer::send(db::Connection& db, const std::string& to, const std::string& subject,
                  const std::string& text, Millis now) const {
  outbox::add(db, {to, subject, text, now});
  if (print_) {
    std::printf("[outbox] to %s: %s\n  %s\n", to.c_str(), subject.c_str(), text.c_str());
    // Flushing shows the message at once even when the output is buffered.
    std::fflush(stdout);
  }
}

}  // namespace vellumdesk
