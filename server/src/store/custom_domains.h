#pragma once

#include <optional>
#include <string>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::custom_domains {

struct CustomDomain {
  std::string organization_id;
  std::string hostname;
  std::string verification_status;  // pending or verified
  std::string verification_token;
  std::string record_name;               // where the CNAME goes
  std::string verification_record_name;  // where the TXT record goes
  std::optional<Millis> verified_at;
};

std::optional<CustomDomain> find_for_organization(db::Connection& db,
                                                  const std::string& organization_id);
// A pending claim of a host name. Claims of several organisations to one name may wait side by
// side; the first to be verified holds it. False when the name is held by another
// organisation's verified domain, or the organisation has a domain already.
bool add(db::Connection& db, const CustomDomain& domain, Millis now);
// True when a verified domain of another organisation holds the host name.
bool held_by_another(db::Connection& db, const std::string& hostname,
                     const std::string& organization_id);
// False when another organisation's domain was verified first.
bool mark_verified(db::Connection& db, const std::string& organization_id, Millis now);
void remove(db::Connection& db, const std::string& organization_id);

// The organisation a verified host name serves.
std::optional<std::string> organization_serving(db::Connection& db, const std::string& hostname);

}  // namespace vellumdesk::custom_domains
