#pragma once

#include <string>

#include "app/access/file_access.h"
#include "app/context.h"

namespace vellumdesk {

// Tells the other side that a comment arrived: the file's client users when the agency wrote
// it on a version they can see, the organisation's admins when a client user wrote it.
void mail_comment(AppContext& ctx, db::Connection& db, const Organization& organization,
                  const VersionInTree& version, const Membership& author,
                  const std::string& author_name, const std::string& body);

}  // namespace vellumdesk
