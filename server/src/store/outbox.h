/*
 * Adds messages to the outbox table and lists the latest of them.
 */
#pragma once

#include <vector>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::outbox {

void add(db::Connection& db, const OutboxMessage& message);
// Newest first.
std::vector<OutboxMessage> list(db::Connection& db, int limit);

}  // namespace vellumdesk::outbox
