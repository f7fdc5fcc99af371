#pragma once

#include <string>

#include "store/records.h"

namespace vellumdesk {

inline bool is_admin(const Membership& membership) { return membership.role == "admin"; }

// The organisation's own people, as opposed to its clients' users.
inline bool is_staff(const Membership& membership) {
  return membership.role == "admin" || membership.role == "member";
}

// Staff see every client of the organisation; a client user only their own.
inline bool may_see_client(const Membership& membership, const std::string& client_id) {
  return is_staff(membership) || membership.client_id == client_id;
}

}  // namespace vellumdesk
