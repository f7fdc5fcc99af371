/*
 * Plain records that the store functions fill from database rows and hand to their callers,
 * without behaviour of their own. An optional field is one that may hold no value, and times are
 * Millis.
 */
#pragma once

#include <optional>
#include <string>

#include "core/clock.h"

namespace vellumdesk {

struct User {
  std::string id;
  std::string email;
  std::string name;
  bool email_verified = false;
  std::optional<std::string> image;
  std::optional<std::string> role;  // "superadmin" for a platform administrator
  bool banned = false;
  std::optional<std::string> ban_reason;
  std::optional<Millis> ban_expires;
  std::optional<std::string> locale;
  std::optional<std::string> theme;
  std::optional<std::string> view_mode;
  Millis created_at = 0;
  Millis updated_at = 0;
};

// The read function in sessions.cpp fills this by position, so the field order must match its
// column list; two swapped fields of the same type would still compile.
struct Session {
  std::string id;
  std::string token_hash;
  std::string user_id;
  // The session counts as live only while this is greater than the current time.
  Millis expires_at = 0;
  Millis created_at = 0;
  Millis updated_at = 0;
  std::optional<std::string> ip_address;
  std::optional<std::string> user_agent;
  // Unset for an ordinary session; listing a user's sessions and removing the others both pass
  // over rows where it is set.
  std::optional<std::string> impersonated_by;
  std::optional<std::string> impersonator_session_id;
  std::optional<std::string> active_organization_id;
};

struct Organization {
  std::string id;
  std::string name;
  std::string slug;
  std::optional<std::string> logo;
  std::optional<std::string> metadata;
  Millis created_at = 0;
};

// Everything starts as false, so a default-constructed value grants nothing.
struct MemberPermissions {
  bool comment = false;
  bool download = false;
  bool upload = false;
};

struct Membership {
  std::string id;
  std::string organization_id;
  std::optional<std::string> user_id;
  std::string email;
  std::optional<std::string> name;
  std::string role;  // admin, member or client
  std::optional<std::string> client_id;
  std::string status;  // pending or active
  MemberPermissions permissions;
};

struct Client {
  std::string id;
  std::string organization_id;
  std::string name;
};

struct Branding {
  std::optional<std::string> primary_color;
  std::optional<std::string> logo_storage_key;
  std::optional<std::string> logo_file_name;
};

struct OutboxMessage {
  std::string to;
  std::string subject;
  std::string text;
  Millis created_at = 0;
};

}  // namespace vellumdesk
