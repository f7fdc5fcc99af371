#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "store/records.h"

// The audit trail of platform administrators acting as an organisation's admin. Records name
// the people and the organisation in full, so they outlive a deleted organisation or user.
namespace vellumdesk::impersonations {

struct Record {
  std::string id;
  std::string session_id;
  std::string administrator_user_id;
  std::string administrator_email;
  std::string organization_id;
  std::string organization_slug;
  std::string impersonated_user_id;
  Millis started_at = 0;
  std::optional<Millis> ended_at;
};

void record_start(db::Connection& db, const Record& record);
// Closes the record of the impersonation session, if it is still open.
void record_end(db::Connection& db, const std::string& session_id, Millis now);
// Newest first.
std::vector<Record> list_for_organization(db::Connection& db, const std::string& organization_id);

}  // namespace vellumdesk::impersonations
