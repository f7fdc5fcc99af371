#pragma once

#include <string>

#include "app/access/hosts.h"

namespace vellumdesk {

// The sign-in page of the organisation's host with the invited address filled in; signing in
// with that address accepts the invitation.
std::string invitation_link(const PortalHosts& hosts, const std::string& slug,
                            const std::string& email);

}  // namespace vellumdesk
