#pragma once

#include "db/database.h"

namespace vellumdesk::db {

// Brings the database up to the newest schema version. Each step runs once, in order, inside
// its own transaction; the applied version lives in PRAGMA user_version.
void migrate(Connection& connection);

int schema_version(Connection& connection);

}  // namespace vellumdesk::db
