/*
 * Stores messages in the outbox table and reads back the latest ones; nothing is sent from here.
 */
#include "store/outbox.h"

namespace vellumdesk::outbox {

void add(db::Connection& db, const OutboxMessage& message) {
  db.execute("INSERT INTO outbox (recipient, subject, text, created_at) VALUES (?, ?, ?, ?)",
             message.to, message.subject, message.text, message.created_at);
}

std::vector<OutboxMessage> list(db::Connection& db, int limit) {
  std::vector<OutboxMessage> out;
  // Sorted by id, so two messages with the same created_at still come in a fixed order.
  auto& rows = db.query(
      "SELECT recipient, subject, text, created_at FROM outbox ORDER BY id DESC LIMIT ?", limit);
  while (rows.step()) out.push_back({rows.text(0), rows.text(1), rows.text(2), rows.integer(3)});
  return out;
}

}  // namespace vellumdesk::outbox
