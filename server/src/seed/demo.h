#pragma once

#include <string>
#include <vector>

#include "core/clock.h"
#include "db/database.h"

namespace vellumdesk::seed {

struct Persona {
  std::string email;
  std::string name;
  std::string description;
};

// The demo accounts, one per way through sign-in.
const std::vector<Persona>& demo_personas();

// Adds the demo organisations, clients and people. Does nothing when they are there already.
void add_demo_data(db::Connection& db, Millis now);

}  // namespace vellumdesk::seed
