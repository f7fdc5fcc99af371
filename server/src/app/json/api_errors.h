#pragma once

#include <array>
#include <string_view>

namespace vellumdesk {

// A failure the portal's endpoints answer: the code the UI shows a text for, and its status.
struct ApiErrorRow {
  std::string_view code;
  int status;
};

// Every failure the portal's endpoints answer. The UI holds a text for each code
// (web/api/api-error-messages.ts); a code outside its table breaks the UI, so a code is only
// ever answered through a row of this table. A code that comes with more than one status has a
// row for each.
inline constexpr auto kApiErrors = std::to_array<ApiErrorRow>({
    {"admin_not_found", 404},
    {"already_archived", 409},
    {"already_member", 409},
    {"cannot_edit_admin_permissions", 403},
    {"cannot_modify_home_folder", 403},
    {"cannot_move_into_own_descendant", 409},
    {"client_not_found", 404},
    {"comment_not_found", 404},
    {"content_type_mismatch", 415},
    {"file_not_found", 404},
    {"file_too_large", 413},
    {"file_version_not_found", 404},
    {"folder_not_found", 404},
    {"folder_requires_project", 400},
    {"forbidden", 403},
    {"hostname_unavailable", 409},
    {"internal_error", 500},
    {"invalid_color", 400},
    {"invalid_email", 400},
    {"invalid_hostname", 400},
    {"invalid_input", 400},
    {"invalid_input", 409},  // a request that the record's state refuses
    {"invalid_input", 413},  // a body over its limit
    {"invalid_input", 431},  // a head over the header limits
    {"invalid_key", 403},
    {"invalid_name", 400},
    {"invalid_review_transition", 409},
    {"invalid_slug", 400},
    {"logo_too_large", 413},
    {"member_not_found", 404},
    {"name_conflict", 409},
    {"name_taken", 409},
    {"no_admin", 400},
    {"not_archived", 409},
    {"not_found", 404},
    {"not_found", 405},  // a known path asked with another method
    {"organization_already_has_domain", 409},
    {"organization_not_found", 404},
    {"parent_folder_not_found", 404},
    {"preflight_file_too_large", 413},
    {"preflight_unsupported_file_type", 415},
    {"project_not_found", 404},
    {"rate_limited", 429},
    {"review_requires_comment", 422},
    {"slug_taken", 409},
    {"storage_limit_exceeded", 413},
    {"thread_not_found", 404},
    {"unauthorized", 401},
    {"unsafe_svg_content", 422},
    {"unsupported_file_type", 415},
    {"upload_not_found", 404},
    {"upload_not_found", 409},  // the ticket is another user's or its bytes have not arrived
    {"upload_not_found", 410},  // the ticket has expired
    {"verification_failed", 400},
    {"version_not_commentable", 422},
    {"version_not_pinnable", 422},
});

// One row of kApiErrors, chosen where the program is compiled: `ApiError("forbidden")` names
// the code's only row, `ApiError("upload_not_found", 410)` one of a code's several rows. A code
// or status outside the table does not compile.
class ApiError {
 public:
  consteval ApiError(const char* code) : row_(find(code, 0)) {}
  consteval ApiError(const char* code, int status) : row_(find(code, status)) {}

  std::string_view code() const { return row_.code; }
  int status() const { return row_.status; }

 private:
  static consteval ApiErrorRow find(std::string_view code, int status) {
    const ApiErrorRow* found = nullptr;
    for (const auto& row : kApiErrors) {
      if (row.code != code || (status != 0 && row.status != status)) continue;
      // Two rows match: the code has several statuses and the call must name one.
      if (found) throw "name the status of a code that has several";
      found = &row;
    }
    if (!found) throw "not a row of kApiErrors";
    return *found;
  }

  ApiErrorRow row_;
};

}  // namespace vellumdesk
