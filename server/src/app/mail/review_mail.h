#pragma once

#include <optional>
#include <string>

#include "app/access/file_access.h"
#include "app/context.h"

namespace vellumdesk {

// Tells every active user of the file's client that a version was shared with them, with the
// agency's note.
void mail_share(AppContext& ctx, db::Connection& db, const Organization& organization,
                const VersionInTree& shared, const std::string& intent,
                const std::optional<std::string>& note);

// Tells the organisation's admins about a client's review decision.
void mail_decision(AppContext& ctx, db::Connection& db, const Organization& organization,
                   const VersionInTree& decided, const std::string& decision,
                   const std::string& decided_by_name);

}  // namespace vellumdesk
