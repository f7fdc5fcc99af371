/*
 * Writes the two mails of a review round: one to the client when a version is shared, one to the
 * admins when the client decides. Both build the subject and text once, add the same kind of file
 * link, and then send one message per active recipient. The clock is read once per round, so all
 * its messages carry the same time.
 */
#include "app/mail/review_mail.h"

#include "store/members.h"

namespace vellumdesk {
namespace {

// The link uses the organisation's own host, derived from its slug, so recipients land on the
// right portal.
std::string file_link(const AppContext& ctx, const Organization& organization,
                      const std::string& file_id) {
  return ctx.hosts.origin_of(organization.slug) + "/files/file/" + file_id;
}

}  // namespace

void mail_share(AppContext& ctx, db::Connection& db, const Organization& organization,
                const VersionInTree& shared, const std::string& intent,
                const std::optional<std::string>& note) {
  const auto* client = shared.owner.place.client_root();
  // Without a client at the root of the file's place there is no one to address, so the share goes
  // unmailed.
  if (!client) return;
  const std::string& name = shared.owner.file.name;
  // Just the exact word "review" asks for a decision; every other intent gets the plain "shared
  // with you" wording.
  const bool review = intent == "review";
  const std::string subject = review ? organization.name + " asks for your review of " + name
                                     : organization.name + " shared " + name + " with you";
  std::string text = review ? organization.name + " shared " + name +
                                  " for your review. Approve it or ask for changes:\n"
                            : organization.name + " shared " + name + " with you:\n";
  text += file_link(ctx, organization, shared.owner.file.id) + "\n";
  if (note) text += "\nNote: " + *note + "\n";
  const Millis now = ctx.clock();
  for (const auto& member : members::list_for_client(db, organization.id, *client->client_id)) {
    // Members who are not active, such as pending invitations, are passed over.
    if (member.status != "active") continue;
    ctx.mailer.send(db, member.email, subject, text, now);
  }
}

void mail_decision(AppContext& ctx, db::Connection& db, const Organization& organization,
                   const VersionInTree& decided, const std::string& decision,
                   const std::string& decided_by_name) {
  const std::string& name = decided.owner.file.name;
  // Any decision other than "approved" is worded as a request for changes, so a new decision value
  // would need its own text here.
  const std::string what = decision == "approved" ? "approved" : "asked for changes to";
  const std::string subject = decided_by_name + " " + what + " " + name;
  const std::string text = decided_by_name + " " + what + " version " +
                           std::to_string(decided.version.version_number) + " of " + name + ":\n" +
                           file_link(ctx, organization, decided.owner.file.id) + "\n";
  const Millis now = ctx.clock();
  for (const auto& member : members::list(db, organization.id)) {
    if (member.role != "admin" || member.status != "active") continue;
    ctx.mailer.send(db, member.email, subject, text, now);
  }
}

}  // namespace vellumdesk
