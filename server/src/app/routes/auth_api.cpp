/*
 * Answers the sign-in, session, account and organization requests under /api/auth; the table near
 * the end ties each address to a handler that takes an AuthCall and returns a response. Emailed
 * codes work in two requests: one handler issues and mails a code, a later one redeems it, and
 * they meet only because both build the same identifier string. The rate limiters in the context
 * are asked before a code is sent or checked. Steps that belong together run in one transaction,
 * committed before the response is built. Several handlers then put the session token on the
 * response again through issue_token.
 */
#include "app/routes/auth_api.h"

#include "app/access/session_auth.h"
#include "app/json/json_body.h"
#include "app/json/records_json.h"
#include "app/json/responses.h"
#include "app/routes/route.h"
#include "app/rules/email_address.h"
#include "app/rules/names.h"
#include "core/crypto.h"
#include "store/codes.h"
#include "store/impersonations.h"
#include "store/members.h"
#include "store/organizations.h"
#include "store/sessions.h"
#include "store/users.h"

namespace vellumdesk {
namespace {

// The mail text in send_code says "5 minutes" in words, so the two have to be changed together.
constexpr Millis kCodeLifetime = 5 * kMinute;

using Body = Json;

std::string code_hash(const AppContext& ctx, const std::string& identifier,
                      const std::string& code) {
  return hmac_sha256_hex(ctx.code_key, identifier + "\n" + code);
}

// Issuing and redeeming must both go through this function; a changed prefix strands the codes
// already mailed.
std::string sign_in_identifier(const std::string& email) { return "sign-in:" + email; }

// Holds both the user and the new address, so a code confirms that one address for the account
// that asked for it and no other pair.
std::string email_change_identifier(const std::string& user_id, const std::string& email) {
  return "change-email:" + user_id + ":" + email;
}

// The wait is in milliseconds and the header in whole seconds, rounded up so that a client does
// not come back too early: 1500 gives 2, 2000 gives 2 and 1 gives 1.
http::Response too_many_requests(Millis retry_after) {
  auto response = auth_message(429, "Too many requests. Please try again later.");
  response.set_header("X-Retry-After", std::to_string((retry_after + 999) / 1000));
  return response;
}

// The refusal when `source` may not have another code mailed to `to` now.
std::optional<http::Response> refuse_code_send(AppContext& ctx, const std::string& source,
                                               const std::string& to) {
  const Millis now = ctx.clock();
  // Three limits apply in turn: per source, per source and address together, and per address
  // across all sources. The first refusal ends the loop, so later limiters are not asked, while
  // the earlier ones have already granted this send. The pairs hold pointers so that the limiters
  // in the context are the ones that count, not copies.
  for (auto [limiter, key] : {std::pair{&ctx.code_sends_per_source, source},
                              std::pair{&ctx.code_sends_per_address_and_source, source + " " + to},
                              std::pair{&ctx.code_sends_per_address, to}}) {
    if (const auto wait = limiter->try_acquire(key, now)) return too_many_requests(*wait);
  }
  return std::nullopt;
}

// The refusal when `source` may not try another code now.
std::optional<http::Response> refuse_code_check(AppContext& ctx, const std::string& source) {
  // Keyed by source alone, whatever address the code is for. Callers ask this before
  // codes::redeem, so a refused try does not reach the stored code.
  if (const auto wait = ctx.code_checks_per_source.try_acquire(source, ctx.clock())) {
    return too_many_requests(*wait);
  }
  return std::nullopt;
}

// Issues a fresh code for `identifier` and mails it; nullopt when it went out.
std::optional<http::Response> send_code(AppContext& ctx, db::Connection& db,
                                        const std::string& source, const std::string& identifier,
                                        const std::string& to, const std::string& subject,
                                        const std::string& purpose) {
  // Comes first, so a refused request neither issues a code nor sends mail.
  if (auto refused = refuse_code_send(ctx, source, to)) return refused;
  const Millis now = ctx.clock();
  // Kept as text, since a code may begin with zeros that a number would lose.
  const std::string code = random_digits(6);
  // The mailer is given the same connection, so what it writes there and the new code are
  // committed together. If either call throws, the commit is not reached. The store receives the
  // hash only; the readable code goes into the mail.
  db::Transaction transaction(db);
  codes::issue(db, identifier, code_hash(ctx, identifier, code), now + kCodeLifetime, now);
  ctx.mailer.send(db, to, subject,
                  "Your " + purpose + " code is " + code +
                      ". It expires in 5 minutes. If you did not ask for it, ignore this message.",
                  now);
  transaction.commit();
  return std::nullopt;
}

// An empty result means the code was accepted, so callers can write "if (auto failure = ...)". The
// return after the switch covers a value outside the listed outcomes and treats it as an invalid
// code, not as an accepted one.
std::optional<http::Response> code_failure(codes::Outcome outcome) {
  switch (outcome) {
    case codes::Outcome::accepted:
      return std::nullopt;
    case codes::Outcome::invalid:
      return auth_error(400, "INVALID_OTP", "Invalid OTP");
    case codes::Outcome::expired:
      return auth_error(400, "OTP_EXPIRED", "OTP expired");
    case codes::Outcome::too_many_attempts:
      return auth_error(403, "TOO_MANY_ATTEMPTS", "Too many attempts");
  }
  return auth_error(400, "INVALID_OTP", "Invalid OTP");
}

// Reads and checks an address field; the error response when it is not a valid address.
std::string email_field(const Body& body, const char* key, std::optional<http::Response>& error) {
  // Hands a bad address back through `error` so that the caller can read its remaining fields
  // before answering; the caller must test `error` before using the result. The normalized form is
  // returned and goes into the code identifiers, so spellings that normalize alike share one code.
  std::string email = normalize_email(require_string(body, key));
  if (!is_valid_email(email)) error = auth_error(400, "INVALID_EMAIL", "Invalid email");
  return email;
}

// The token is passed separately because a stored session holds only its hash.
http::Response session_answer(const Session& session, const User& user, const std::string& token) {
  return json_response({{"session", session_json(session, token)}, {"user", user_json(user)}});
}

// Rejects the request at the first field not in the list, so a misspelled setting is reported
// instead of being silently ignored.
void require_known_fields(const Body& body, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : body.items()) {
    if (std::find_if(allowed.begin(), allowed.end(),
                     [&](const char* name) { return key == name; }) == allowed.end()) {
      throw ValidationError("unknown field " + key);
    }
  }
}

// The result has three states. An empty outer optional means the field was not sent, an empty
// inner one means it was sent as null, and otherwise it holds one of `values`. For "theme",
// leaving it out changes nothing, null is passed on as a change, "dark" is accepted and "blue"
// throws.
std::optional<std::optional<std::string>> choice_field(const Body& body, const char* key,
                                                       std::initializer_list<const char*> values) {
  auto value = nullable_string(body, key);
  if (value && *value && std::find_if(values.begin(), values.end(), [&](const char* v) {
                           return **value == v;
                         }) == values.end()) {
    throw ValidationError(std::string(key) + " has an unknown value");
  }
  return value;
}

http::Response get_session(AuthCall& call) {
  auto& ctx = call.ctx;
  auto current = current_session(ctx, call.db, call.request);
  if (!current) {
    auto response = json_response(nullptr);
    bool from_cookie = false;
    // Having no session is a normal answer here: null, not an error. The cookie is cleared only
    // when the token came from it, as a token sent another way leaves no stale cookie to remove.
    if (request_token(ctx, call.request, &from_cookie) && from_cookie) {
      clear_session_cookie(ctx, response);
    }
    return response;
  }
  const Millis now = ctx.clock();
  // A reference, so the new times set below also show in the answer built from this session.
  Session& session = current->session;
  // An impersonation keeps the short life it was given.
  const bool refresh =
      !session.impersonated_by && session.expires_at - kSessionLifetime + kSessionRefreshAge <= now;
  // Subtracting the lifetime from the expiry gives the moment of the last extension, and the
  // session is extended again once the refresh age has passed since then. If the lifetime were 10
  // and the refresh age 2, a session expiring at 110 was extended at 100 and would be refreshed
  // from 102 on. This spares a database write on requests in between.
  if (refresh) {
    session.expires_at = now + kSessionLifetime;
    session.updated_at = now;
    sessions::extend(call.db, session.id, session.expires_at, now);
  }
  auto response = session_answer(session, current->user, current->token);
  if (refresh) issue_token(ctx, response, current->token, session.expires_at);
  return response;
}

http::Response send_verification_otp(AuthCall& call) {
  std::optional<http::Response> error;
  const std::string email = email_field(call.body, "email", error);
  if (require_string(call.body, "type") != "sign-in") {
    throw ValidationError("type must be sign-in");
  }
  if (error) return *error;
  // No account is looked up, so the answer does not show whether the address has one;
  // sign_in_with_code creates the user when needed.
  if (auto refused =
          send_code(call.ctx, call.db, call.request.remote_address, sign_in_identifier(email),
                    email, "Your Vellumdesk sign-in code", "Vellumdesk sign-in")) {
    return *refused;
  }
  return json_response({{"success", true}});
}

http::Response sign_in_with_code(AuthCall& call) {
  auto& db = call.db;
  std::optional<http::Response> error;
  const std::string email = email_field(call.body, "email", error);
  const std::string otp = require_string(call.body, "otp");
  if (error) return *error;
  if (auto refused = refuse_code_check(call.ctx, call.request.remote_address)) return *refused;
  const Millis now = call.ctx.clock();
  const std::string identifier = sign_in_identifier(email);

  // Covers redeeming the code, creating the user, accepting invitations and creating the session,
  // so an exception part way does not use up the code without a sign-in. Each early return below
  // therefore has to commit what it wants kept.
  db::Transaction transaction(db);
  const auto outcome = codes::redeem(db, identifier, code_hash(call.ctx, identifier, otp), now);
  if (auto failure = code_failure(outcome)) {
    transaction.commit();  // a wrong try still counts
    return *failure;
  }
  auto user = users::find_by_email(db, email);
  if (!user) user = users::create(db, email, "", now);
  // Checked only after the code was accepted, so the ban is told only to someone who holds a valid
  // code for the address. The commit keeps the code used up.
  if (user->banned) {
    transaction.commit();
    return auth_error(403, "BANNED_USER", "You have been banned from this application");
  }
  users::mark_email_verified(db, user->id, now);
  // The user was loaded before the update, and this same object goes into the answer, so the flag
  // is set here too.
  user->email_verified = true;
  // Proving the address accepts every invitation that was sent to it.
  members::accept_invitations(db, user->id, email, now);
  sessions::NewSession fields;
  fields.user_id = user->id;
  fields.expires_at = now + kSessionLifetime;
  fields.ip_address = call.request.remote_address;
  fields.user_agent = call.request.header("User-Agent");
  const auto issued = sessions::create(db, fields, now);
  // Committed before the token goes into a response, so a client is not given a token for a
  // session that was not saved.
  transaction.commit();
  auto response = json_response({{"token", issued.token}, {"user", user_json(*user)}});
  issue_token(call.ctx, response, issued.token, issued.session.expires_at);
  return response;
}

http::Response sign_out(AuthCall& call) {
  // A missing or unknown token is not an error: signing out twice succeeds both times, and the
  // cookie is cleared in either case.
  if (const auto token = request_token(call.ctx, call.request)) {
    if (const auto session = sessions::find_by_token(call.db, *token)) {
      sessions::remove(call.db, session->id);
    }
  }
  auto response = json_response({{"success", true}});
  clear_session_cookie(call.ctx, response);
  return response;
}

http::Response update_user(AuthCall& call) {
  const auto& body = call.body;
  // Tested before require_known_fields, which would otherwise report "email" as merely an unknown
  // field.
  if (body.contains("email")) {
    return auth_error(400, "EMAIL_CAN_NOT_BE_UPDATED", "Email can not be updated");
  }
  require_known_fields(body, {"name", "locale", "theme", "viewMode"});
  users::Changes changes;
  if (const auto name = optional_string(body, "name")) {
    changes.name = checked_name(*name);
    // checked_name returns nothing for a name it does not accept. Without this test such a name
    // would look like one that was not sent.
    if (!changes.name) throw ValidationError("name is not a valid name");
  }
  changes.locale = choice_field(body, "locale", {"en", "nl"});
  changes.theme = choice_field(body, "theme", {"system", "light", "dark"});
  changes.view_mode = choice_field(body, "viewMode", {"paginated", "scroll"});
  // Tests the outer optionals only, so a body with just "theme": null counts as a change and goes
  // through.
  if (!changes.name && !changes.locale && !changes.theme && !changes.view_mode) {
    return auth_error(400, "NO_FIELDS_TO_UPDATE", "No fields to update");
  }
  auto& current = call.session();
  users::update(call.db, current.user.id, changes, call.ctx.clock());
  auto response = json_response({{"status", true}});
  // Reissued with the expiry it already had; changing settings does not lengthen the session.
  issue_token(call.ctx, response, current.token, current.session.expires_at);
  return response;
}

http::Response list_sessions(AuthCall& call) {
  auto& current = call.session();
  Json list = Json::array();
  for (const auto& session : sessions::list_live(call.db, current.user.id, call.ctx.clock())) {
    // Other sessions' tokens are not kept; their stored hash stands in for them and is what
    // revoke-session accepts.
    list.push_back(session_json(
        session, session.id == current.session.id ? current.token : session.token_hash));
  }
  return json_response(list);
}

http::Response revoke_session(AuthCall& call) {
  auto& current = call.session();
  const std::string token = require_string(call.body, "token");
  // The value may be the caller's real token or one of the hashes that list_sessions hands out for
  // other sessions. It is first hashed as a token, and if that removes nothing it is tried as a
  // hash. Both tries pass the caller's user id along with it. The answer is the same when neither
  // finds a session.
  if (!sessions::remove_by_hash(call.db, current.user.id, sessions::hash_token(token))) {
    sessions::remove_by_hash(call.db, current.user.id, token);
  }
  // Looking the session up again works for both forms of the value, which a comparison with the
  // current token would not.
  const bool revoked_current = !sessions::find_by_id(call.db, current.session.id).has_value();
  auto response = json_response({{"status", true}});
  if (revoked_current) clear_session_cookie(call.ctx, response);
  return response;
}

http::Response revoke_other_sessions(AuthCall& call) {
  auto& current = call.session();
  sessions::remove_others(call.db, current.user.id, current.session.id);
  return json_response({{"status", true}});
}

http::Response request_email_change(AuthCall& call) {
  auto& current = call.session();
  std::optional<http::Response> error;
  const std::string email = email_field(call.body, "newEmail", error);
  if (error) return *error;
  // Both this check and the code identifier use the normalized address, so a different spelling of
  // the current one is normally caught here.
  if (email == current.user.email) {
    return auth_error(400, "EMAIL_IS_THE_SAME", "Email is the same");
  }
  // The answer is the same whether the address has an account or not, so that nobody learns
  // which addresses do; the mail tells the address's owner what happened.
  const std::string& source = call.request.remote_address;
  // This branch asks the limiters itself because it does not go through send_code, which asks them
  // for the other branch. Without that, repeated requests would be refused for free addresses only
  // and so tell the two cases apart.
  if (users::find_by_email(call.db, email)) {
    if (auto refused = refuse_code_send(call.ctx, source, email)) return *refused;
    call.ctx.mailer.send(call.db, email, "Someone tried to move an account to this address",
                         "Someone asked to change the email address of a Vellumdesk account to "
                         "this address, but it already has an account of its own, so nothing "
                         "was changed. If that was you, sign in with this address instead. If "
                         "not, you can ignore this message.",
                         call.ctx.clock());
    return json_response({{"success", true}});
  }
  if (auto refused = send_code(
          call.ctx, call.db, source, email_change_identifier(current.user.id, email), email,
          "Confirm your new Vellumdesk email address", "Vellumdesk email confirmation")) {
    return *refused;
  }
  return json_response({{"success", true}});
}

http::Response change_email(AuthCall& call) {
  auto& current = call.session();
  auto& db = call.db;
  std::optional<http::Response> error;
  const std::string email = email_field(call.body, "newEmail", error);
  const std::string otp = require_string(call.body, "otp");
  if (error) return *error;
  if (auto refused = refuse_code_check(call.ctx, call.request.remote_address)) return *refused;
  // Must come out the same as in request_email_change, which takes the user from the session and
  // the address from the body as well. A code mailed for one address therefore fails when another
  // is sent with it.
  const std::string identifier = email_change_identifier(current.user.id, email);
  const Millis now = call.ctx.clock();
  db::Transaction transaction(db);
  const auto outcome = codes::redeem(db, identifier, code_hash(call.ctx, identifier, otp), now);
  if (auto failure = code_failure(outcome)) {
    // Committed on failure too, as in sign_in_with_code, so that the wrong try counts.
    transaction.commit();
    return *failure;
  }
  // The address was free when the code was requested, but an account may have taken it since.
  if (!users::change_email(db, current.user.id, email, now)) {
    return auth_error(400, "USER_ALREADY_EXISTS", "User already exists");
  }
  transaction.commit();
  auto response = json_response({{"success", true}});
  issue_token(call.ctx, response, current.token, current.session.expires_at);
  return response;
}

http::Response list_organizations(AuthCall& call) {
  Json list = Json::array();
  for (const auto& organization : organizations::list_for_user(call.db, call.session().user.id)) {
    list.push_back(organization_json(organization));
  }
  return json_response(list);
}

http::Response set_active_organization(AuthCall& call) {
  auto& current = call.session();
  auto& db = call.db;
  const auto id = nullable_string(call.body, "organizationId");
  const auto slug = optional_string(call.body, "organizationSlug");
  const Millis now = call.ctx.clock();
  std::optional<Organization> organization;
  // The slug wins when both fields are sent. An unknown slug gets its own 400, while an unknown id
  // falls through to the membership refusal below.
  if (slug) {
    organization = organizations::find_by_slug(db, *slug);
    if (!organization) {
      return auth_error(400, "ORGANIZATION_NOT_FOUND", "Organization not found");
    }
  } else if (id && *id) {
    organization = organizations::find_by_id(db, **id);
  } else if (id) {
    // An explicit null leaves the session with no active organization; a body with neither field
    // is an error instead.
    sessions::set_active_organization(db, current.session.id, std::nullopt, now);
    auto response = json_response(nullptr);
    issue_token(call.ctx, response, current.token, current.session.expires_at);
    return response;
  } else {
    throw ValidationError("organizationId must be a string or null");
  }
  // An id that does not exist and an organization the user has not joined get the same 403, so ids
  // cannot be probed. `organization` has to be tested first, as it is dereferenced next.
  if (!organization || !members::find_active(db, organization->id, current.user.id)) {
    return auth_error(403, "USER_IS_NOT_A_MEMBER_OF_THE_ORGANIZATION",
                      "You are not a member of this organization");
  }
  sessions::set_active_organization(db, current.session.id, organization->id, now);
  auto response = json_response(organization_json(*organization));
  issue_token(call.ctx, response, current.token, current.session.expires_at);
  return response;
}

http::Response stop_impersonating(AuthCall& call) {
  auto& current = call.session();
  auto& db = call.db;
  if (!current.session.impersonated_by) {
    return auth_message(400, "You are not impersonating anyone");
  }
  const Millis now = call.ctx.clock();
  db::Transaction transaction(db);
  std::optional<Session> admin_session;
  if (current.session.impersonator_session_id) {
    // Only the id of the administrator's session is stored with the impersonation, so the session
    // is loaded again and may be gone by now.
    admin_session = sessions::find_by_id(db, *current.session.impersonator_session_id);
  }
  // Removed before the administrator's session is judged, so the impersonation ends even when
  // there is nothing to return to.
  sessions::remove(db, current.session.id);
  impersonations::record_end(db, current.session.id, now);
  const auto admin = admin_session ? users::find_by_id(db, admin_session->user_id) : std::nullopt;
  // The administrator gets back in only if the session still exists, has not expired, has a user,
  // and belongs to the one who began the impersonation. The order matters, because the later tests
  // dereference admin_session. On failure the removal is still committed and the cookie cleared,
  // leaving the browser signed out.
  if (!admin_session || admin_session->expires_at <= now || !admin ||
      admin_session->user_id != *current.session.impersonated_by) {
    transaction.commit();
    auto response = auth_message(400, "The administrator's session has ended");
    clear_session_cookie(call.ctx, response);
    return response;
  }
  // Only the hash of the administrator's token is kept, so the session gets a fresh one to hand
  // back.
  admin_session->expires_at = now + kSessionLifetime;
  admin_session->updated_at = now;
  const std::string token =
      sessions::rotate_token(db, admin_session->id, admin_session->expires_at, now);
  transaction.commit();
  auto response = session_answer(*admin_session, *admin, token);
  issue_token(call.ctx, response, token, admin_session->expires_at);
  return response;
}

// A handler that calls call.session() has to be listed with Guard::session. The open ones must
// cope with a request that has no session.
constexpr Route kRoutes[] = {
    {"GET", "/api/auth/get-session", Guard::open, get_session},
    {"POST", "/api/auth/get-session", Guard::open, get_session},
    {"POST", "/api/auth/email-otp/send-verification-otp", Guard::open, send_verification_otp},
    {"POST", "/api/auth/sign-in/email-otp", Guard::open, sign_in_with_code},
    {"POST", "/api/auth/sign-out", Guard::open, sign_out},
    {"POST", "/api/auth/update-user", Guard::session, update_user},
    {"GET", "/api/auth/list-sessions", Guard::session, list_sessions},
    {"POST", "/api/auth/revoke-session", Guard::session, revoke_session},
    {"POST", "/api/auth/revoke-other-sessions", Guard::session, revoke_other_sessions},
    {"POST", "/api/auth/email-otp/request-email-change", Guard::session, request_email_change},
    {"POST", "/api/auth/email-otp/change-email", Guard::session, change_email},
    {"GET", "/api/auth/organization/list", Guard::session, list_organizations},
    {"POST", "/api/auth/organization/set-active", Guard::session, set_active_organization},
    {"POST", "/api/auth/admin/stop-impersonating", Guard::session, stop_impersonating},
};

}  // namespace

void add_auth_routes(http::Router& router, AppContext& ctx) { add_routes(router, ctx, kRoutes); }

}  // namespace vellumdesk
