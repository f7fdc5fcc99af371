#pragma once

#include "app/json/json_body.h"
#include "store/clients.h"
#include "store/projects.h"
#include "store/records.h"

namespace vellumdesk {

Json client_json(const clients::ClientView& view);
Json project_json(const projects::Project& project);
// A member row: the organisation's people, client users and pending invitations alike.
Json member_json(const Membership& member);

// Reads {"comment", "download", "upload"}, all booleans; anything else is a ValidationError.
MemberPermissions read_permissions(const Json& value);

// A display name from a request: trimmed, not blank, at most 200 characters.

}  // namespace vellumdesk
