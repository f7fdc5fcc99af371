/*
 * Tracks the custom host name of an organisation from a pending claim to a verified one. Pending
 * claims don't block one another; once a name is verified, it is closed to other organisations and
 * can be resolved to its owner. The database's constraints have the last word on conflicts, which
 * add and mark_verified report as false, while other database errors reach the caller.
 */
#include "store/custom_domains.h"

namespace vellumdesk::custom_domains {

std::optional<CustomDomain> find_for_organization(db::Connection& db,
                                                  const std::string& organization_id) {
  return db::first_row(
      db.query("SELECT organization_id, hostname, verification_status, verification_token, "
               "record_name, verification_record_name, verified_at FROM custom_domains "
               "WHERE organization_id = ?",
               organization_id),
      [](const db::Statement& row) {
        // Fields are filled by position, so the column list above and the struct must keep the
        // same order.
        return CustomDomain{row.text(0),
                            row.text(1),
                            row.text(2),
                            row.text(3),
                            row.text(4),
                            row.text(5),
                            row.optional_integer(6)};
      });
}

bool held_by_another(db::Connection& db, const std::string& hostname,
                     const std::string& organization_id) {
  // The organisation's own verified domain is left out, so it doesn't count as a conflict with
  // itself.
  return db::first_row(db.query("SELECT 1 FROM custom_domains WHERE hostname = ? AND "
                                "verification_status = 'verified' AND organization_id <> ?",
                                hostname, organization_id),
                       [](const db::Statement&) { return true; })
      .value_or(false);
}

bool add(db::Connection& db, const CustomDomain& domain, Millis now) {
  // Turns away a name that is already verified elsewhere. The insert can't be relied on for this,
  // because a pending row may share its host name with others.
  if (held_by_another(db, domain.hostname, domain.organization_id)) return false;
  try {
    // The status is written as 'pending' whatever the passed record says, and its verified_at is
    // ignored.
    db.execute(
        "INSERT INTO custom_domains (organization_id, hostname, verification_status, "
        "verification_token, record_name, verification_record_name, created_at) "
        "VALUES (?, ?, 'pending', ?, ?, ?, ?)",
        domain.organization_id, domain.hostname, domain.verification_token, domain.record_name,
        domain.verification_record_name, now);
  } catch (const db::DatabaseError& error) {
    // Covers an organisation that already has a domain: its present row is kept, not replaced.
    if (db::is_constraint_violation(error)) return false;
    throw;
  }
  return true;
}

bool mark_verified(db::Connection& db, const std::string& organization_id, Millis now) {
  try {
    // Makes no check of the DNS records itself; the caller must have done that. True means that no
    // conflict arose, not that a row was changed.
    db.execute(
        "UPDATE custom_domains SET verification_status = 'verified', verified_at = ? "
        "WHERE organization_id = ?",
        now, organization_id);
  } catch (const db::DatabaseError& error) {
    // Verified meanwhile by another organisation: only one verified domain per host name.
    if (db::is_constraint_violation(error)) return false;
    throw;
  }
  return true;
}

void remove(db::Connection& db, const std::string& organization_id) {
  // Drops the claim whether pending or verified, which frees a verified name for others.
  db.execute("DELETE FROM custom_domains WHERE organization_id = ?", organization_id);
}

std::optional<std::string> organization_serving(db::Connection& db, const std::string& hostname) {
  // A pending claim gives no result, so a host name isn't served before it is verified.
  return db::first_row(db.query("SELECT organization_id FROM custom_domains WHERE hostname = ? AND "
                                "verification_status = 'verified'",
                                hostname),
                       [](const db::Statement& row) { return row.text(0); });
}

}  // namespace vellumdesk::custom_domains
