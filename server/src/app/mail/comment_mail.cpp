/*
 * Composes one message about a new comment and sends it to the side that did not write it. The
 * author's membership decides the direction: staff comments go to the file's client, all others to
 * the organisation's admins. Each recipient gets a separate message through the mailer.
 */
#include "app/mail/comment_mail.h"

#include "app/access/portal_access.h"
#include "store/members.h"

namespace vellumdesk {

void mail_comment(AppContext& ctx, db::Connection& db, const Organization& organization,
                  const VersionInTree& version, const Membership& author,
                  const std::string& author_name, const std::string& body) {
  const std::string& file_name = version.owner.file.name;
  const std::string subject = author_name + " commented on " + file_name;
  const std::string text = author_name + " commented on version " +
                           std::to_string(version.version.version_number) + " of " + file_name +
                           ":\n\n" + body + "\n\n" + ctx.hosts.origin_of(organization.slug) +
                           "/files/file/" + version.owner.file.id + "\n";
  const Millis now = ctx.clock();
  if (is_staff(author)) {
    const auto* client = version.owner.place.client_root();
    // A file outside any client's tree has nobody to tell, and mail about a hidden version would
    // disclose it to the client.
    if (!client || !files::visible_to_client(version.version)) return;
    for (const auto& member : members::list_for_client(db, organization.id, *client->client_id)) {
      if (member.status == "active") ctx.mailer.send(db, member.email, subject, text, now);
    }
    return;
  }
  for (const auto& member : members::list(db, organization.id)) {
    // Staff with the "member" role are not mailed; only active admins are.
    if (member.role == "admin" && member.status == "active") {
      ctx.mailer.send(db, member.email, subject, text, now);
    }
  }
}

}  // namespace vellumdesk
