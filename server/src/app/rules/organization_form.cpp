/*
 * Checks the name and slug in a fixed order and answers the first error found; the database is
 * asked only about a slug that has passed the format check and differs from the current one.
 */
#include "app/rules/organization_form.h"

#include "app/json/portal_json.h"
#include "app/json/responses.h"
#include "app/rules/name_rules.h"
#include "app/rules/names.h"
#include "store/organizations.h"

namespace vellumdesk {

std::variant<NameAndSlug, http::Response> read_name_and_slug(
    db::Connection& db, const Json& body, const std::optional<Organization>& current) {
  const Json& fields = require_object(body);
  const auto name = checked_name(require_string(fields, "name"));
  const std::string slug = require_string(fields, "slug");
  if (!name) return portal_error("invalid_name");
  if (!is_valid_slug(slug)) return portal_error("invalid_slug");
  // Without `current` no slug counts as unchanged, so both clash checks apply.
  const bool unchanged = current && current->slug == slug;
  if (!unchanged && (is_reserved_slug(slug) || organizations::slug_exists(db, slug))) {
    return portal_error("slug_taken");
  }
  return NameAndSlug{*name, slug};
}

}  // namespace vellumdesk
