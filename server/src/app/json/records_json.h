#pragma once

#include <string>

#include "app/json/json_body.h"
#include "store/records.h"

namespace vellumdesk {

Json user_json(const User& user);
// `token` is the session's own token, which only its holder knows; the store keeps its hash.
Json session_json(const Session& session, const std::string& token);
Json organization_json(const Organization& organization);
Json membership_json(const Membership& membership);

}  // namespace vellumdesk
