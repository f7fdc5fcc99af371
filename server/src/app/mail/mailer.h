#pragma once

#include <string>

#include "core/clock.h"
#include "db/database.h"

namespace vellumdesk {

// Keeps every message the server would email in the outbox; in local mode it also prints
// them, so a developer can read sign-in codes on the console.
class Mailer {
 public:
  explicit Mailer(bool print_to_console) : print_(print_to_console) {}
  void send(db::Connection& db, const std::string& to, const std::string& subject,
            const std::string& text, Millis now) const;

 private:
  bool print_;
};

}  // namespace vellumdesk
