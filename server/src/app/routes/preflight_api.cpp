/*
 * Answers portal requests to read a version's check with its findings, start or retry the check,
 * and mark findings resolved or open. The version routes look the version up through the caller's
 * membership first, then test the caller's rights and only then touch the check, so a version out
 * of the caller's sight answers as not found rather than forbidden. Starting and retrying only
 * queue the check and wake the worker; a later read shows the outcome. The finding routes get just
 * a finding id and go from it to its version for the same visibility test.
 */
#include "app/routes/preflight_api.h"

#include "app/access/file_access.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "core/time_format.h"
#include "preflight/eligibility.h"
#include "store/preflight_checks.h"

namespace vellumdesk {
namespace {

http::Response version_not_found() { return portal_error("file_version_not_found"); }
http::Response success() { return json_response({{"success", true}}); }

// Reading checks is for the agency; starting them and resolving findings also needs the right
// to upload, which admins always have.
bool may_read_checks(const Membership& membership) { return is_staff(membership); }
// Both tests are needed: the upload right alone does not open checks to someone outside the
// agency, and staff without it can read a check but not run one.
bool may_run_checks(const Membership& membership) {
  return is_staff(membership) && may_upload(membership);
}

// Only for routes with {versionId} in their path, because at() throws when the parameter is
// absent. The handlers answer an empty result as not found.
std::optional<VersionInTree> path_version(PortalCall& call) {
  return visible_version(call.db, call.organization, call.membership,
                         call.request.path_params.at("versionId"));
}

// Keeps the key in the answer with null when there is no value. The test is on presence, so a page
// or offset of 0 is still sent as 0.
Json optional_json(const auto& value) { return value ? Json(*value) : Json(nullptr); }

Json finding_json(const preflight_checks::Finding& finding) {
  // With exceptions turned off, unreadable text parses to a discarded value, which is not an
  // array. It therefore becomes [] just as valid JSON of another shape such as {} does, and one
  // bad row cannot fail the whole answer.
  Json rects = Json::parse(finding.position_rects, nullptr, false);
  if (!rects.is_array()) rects = Json::array();
  return {{"id", finding.id},
          {"kind", finding.kind},
          {"quote", finding.quote},
          {"page", optional_json(finding.page)},
          {"offset", optional_json(finding.offset)},
          {"source", finding.source},
          {"carriedForward", finding.carried_forward},
          {"resolvedAt",
           finding.resolved_at ? Json(iso_timestamp(*finding.resolved_at)) : Json(nullptr)},
          {"positionRects", std::move(rects)}};
}

http::Response read_preflight(PortalCall& call, AppContext&) {
  const auto found = path_version(call);
  if (!found) return version_not_found();
  if (!may_read_checks(call.membership)) return portal_error("forbidden");
  const auto check = preflight_checks::of_version(call.db, found->version.id);
  Json findings = Json::array();
  // A visible version that was never checked is a normal answer, with a null check and no
  // findings, and not an error.
  if (!check) return json_response({{"preflight", nullptr}, {"findings", findings}});
  for (const auto& finding : preflight_checks::findings(call.db, check->id)) {
    findings.push_back(finding_json(finding));
  }
  return json_response({{"preflight",
                         {{"id", check->id},
                          {"fileVersionId", check->version_id},
                          {"status", check->status},
                          {"partialReason", optional_json(check->partial_reason)},
                          {"language", optional_json(check->language)}}},
                        {"findings", std::move(findings)}});
}

http::Response trigger_preflight(PortalCall& call, AppContext& ctx) {
  const auto found = path_version(call);
  if (!found) return version_not_found();
  if (!may_run_checks(call.membership)) return portal_error("forbidden");
  // Type and size are judged before anything is queued, so a refused file gets no check from this
  // request. The size refusal passes on the verdict's own limit, so the caller can show it.
  const auto verdict = preflight::eligibility(found->version.mime_type, found->version.size_bytes);
  if (verdict.verdict == preflight::Verdict::unsupported_type) {
    return portal_error("preflight_unsupported_file_type");
  }
  if (verdict.verdict == preflight::Verdict::too_large) {
    return portal_error("preflight_file_too_large", {{"limitBytes", verdict.limit_bytes}});
  }
  // A version is checked once; asking again while its check exists changes nothing.
  if (preflight_checks::queue(call.db, found->version.id, call.current.user.id, ctx.clock())) {
    // The worker is woken only when queue() reports a new entry. A repeated request skips this and
    // still answers success, so a client may send it twice.
    ctx.wake_preflight();
  }
  return success();
}

http::Response retry_preflight(PortalCall& call, AppContext& ctx) {
  const auto found = path_version(call);
  if (!found) return version_not_found();
  if (!may_run_checks(call.membership)) return portal_error("forbidden");
  // The store decides and changes in one call, so the status is not read here first. On false
  // nothing was queued and the worker is left asleep.
  if (!preflight_checks::requeue_failed(call.db, found->version.id, ctx.clock())) {
    return portal_error({"invalid_input", 409});  // only a failed check runs again
  }
  ctx.wake_preflight();
  return success();
}

// Shared by both finding routes. A finding that does not exist, one on a version the caller cannot
// see and a caller who may not read checks all get the same 404, so the answer does not reveal
// which it was. Only someone who may read the finding but not change it gets forbidden.
http::Response set_resolution(PortalCall& call, AppContext& ctx, bool resolved) {
  const auto found =
      preflight_checks::find_finding(call.db, call.request.path_params.at("findingId"));
  if (!found || !visible_version(call.db, call.organization, call.membership, found->version_id) ||
      !may_read_checks(call.membership)) {
    return portal_error({"not_found", 404});
  }
  if (!may_run_checks(call.membership)) return portal_error("forbidden");
  // Writes only on a real change: resolving a finding twice keeps the first time and user, and
  // reopening an open one does nothing. Reopening clears time and user together.
  if (resolved && !found->finding.resolved_at) {
    preflight_checks::set_resolved(call.db, found->finding.id, ctx.clock(), call.current.user.id);
  } else if (!resolved && found->finding.resolved_at) {
    preflight_checks::set_resolved(call.db, found->finding.id, std::nullopt, std::nullopt);
  }
  return success();
}

http::Response resolve_finding(PortalCall& call, AppContext& ctx) {
  return set_resolution(call, ctx, true);
}
http::Response unresolve_finding(PortalCall& call, AppContext& ctx) {
  return set_resolution(call, ctx, false);
}

// Every row uses the plain portal guard because the rights differ inside the handlers:
// portal_admin would shut out staff who hold the upload right without being admins.
constexpr Route kRoutes[] = {
    {"GET", "/api/portal/versions/{versionId}/preflight", Guard::portal, read_preflight},
    {"POST", "/api/portal/versions/{versionId}/preflight", Guard::portal, trigger_preflight},
    {"POST", "/api/portal/versions/{versionId}/preflight/retry", Guard::portal, retry_preflight},
    {"POST", "/api/portal/preflight-findings/{findingId}/resolve", Guard::portal, resolve_finding},
    {"POST", "/api/portal/preflight-findings/{findingId}/unresolve", Guard::portal,
     unresolve_finding},
};

}  // namespace

void add_preflight_routes(http::Router& router, AppContext& ctx) {
  add_routes(router, ctx, kRoutes);
}

}  // namespace vellumdesk
