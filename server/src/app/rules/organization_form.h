#pragma once

#include <optional>
#include <string>
#include <variant>

#include "app/json/json_body.h"
#include "db/database.h"
#include "http/message.h"
#include "store/records.h"

namespace vellumdesk {

struct NameAndSlug {
  std::string name;
  std::string slug;
};

// The organisation name and slug of a request body, or the error to answer: invalid_name,
// invalid_slug, or slug_taken when another organisation or one of the portal's own hosts holds
// the slug. `current` is the organisation being renamed, whose own slug is no clash.
std::variant<NameAndSlug, http::Response> read_name_and_slug(
    db::Connection& db, const Json& body, const std::optional<Organization>& current);

}  // namespace vellumdesk
