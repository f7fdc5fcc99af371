#pragma once

#include <optional>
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

// Which clients a listing may show: every client (nullopt) for staff, else the caller's own
// client. A caller who is neither sees nothing, which `sees_no_client` tells.
struct ClientScope {
  std::optional<std::string> only;
  bool sees_no_client = false;
};

inline ClientScope client_scope(const Membership& membership) {
  if (is_staff(membership)) return {};
  if (!membership.client_id) return {std::nullopt, true};
  return {membership.client_id};
}

}  // namespace vellumdesk
