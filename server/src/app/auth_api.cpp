/*
 * Serves the JSON endpoints under /api/auth: sign-in by emailed code, session lookup and removal,
 * profile changes, the active organisation and the end of an impersonation. Routes are wrapped in
 * endpoint(), directly or through signed_in(), so a handler receives a parsed object, a lent
 * connection and, where needed, the current session. Codes take two calls: send_code() stores a
 * keyed hash under an identifier and mails the digits, and a later request must rebuild the same
 * identifier to redeem them. Handlers that redeem a code or end an impersonation work in one
 * transaction and build their success response after the commit.
 */
#include "app/auth_api.h"

#include "app/email_address.h"
#include "app/json_body.h"
#include "app/records_json.h"
#include "app/responses.h"
#include "app/session_auth.h"
#include "core/crypto.h"
#include "store/codes.h"
#include "store/members.h"
#include "store/organizations.h"
#include "store/sessions.h"
#include "store/users.h"

namespace vellumdesk {
namespace {

// The mail text in send_code() spells out 5 minutes and must be changed along with this value.
constexpr Millis kCodeLifetime = 5 * kMinute;
// Compared with std::string::size(), so the limit is in bytes: in UTF-8, 150 accented letters of
// two bytes each count as 300 and are refused.
constexpr std::size_t kMaxNameLength = 200;

using Body = Json;
using AuthHandler =
    std::function<http::Response(const http::Request&, const Body&, db::Connection&)>;

http::Response unauthorized() { return auth_error(401, "UNAUTHORIZED", "Unauthorized"); }

http::Response validation_error(const std::string& message) {
  return auth_error(400, "VALIDATION_ERROR", message);
}

// Parses the JSON body (GET requests have none), lends a connection, and turns a missing or
// wrongly typed field into VALIDATION_ERROR.
http::Handler endpoint(AppContext& ctx, AuthHandler handler) {
  return [&ctx, handler = std::move(handler)](http::Request& request) {
    Json body = Json::object();
    if (request.method == "POST") {
      switch (parse_json_body(request, body)) {
        case BodyProblem::unsupported_media_type:
          return auth_error(415, "UNSUPPORTED_MEDIA_TYPE", "Content-Type must be application/json");
        case BodyProblem::malformed:
          return auth_error(400, "BAD_REQUEST", "Invalid JSON in request body");
        case BodyProblem::none:
          break;
      }
      if (!body.is_object()) return validation_error("The body must be a JSON object");
    }
    auto db = ctx.database.acquire();
    // Only ValidationError becomes a 400 here, which lets field checks in the handlers simply
    // throw. Any other exception passes through, and Application::handle() answers it with 500.
    try {
      return handler(request, body, *db);
    } catch (const ValidationError& error) {
      return validation_error(error.what());
    }
  };
}

// Like endpoint(), for operations that need a signed-in user.
using SessionHandler = std::function<http::Response(const http::Request&, const Body&,
                                                    db::Connection&, CurrentSession&)>;
// Built on endpoint(), so a malformed body is reported before a missing session. Without a session
// the wrapped handler is not run, so it can rely on having one.
http::Handler signed_in(AppContext& ctx, SessionHandler handler) {
  return endpoint(ctx, [&ctx, handler = std::move(handler)](const http::Request& request,
                                                            const Body& body, db::Connection& db) {
    auto current = current_session(ctx, db, request);
    if (!current) return unauthorized();
    return handler(request, body, db, *current);
  });
}

// The identifier is hashed together with the code, so the same six digits give different hashes
// for sign-in and for an email change. Sending and redeeming must build the identifier
// identically, or a correct code will not match.
std::string code_hash(const AppContext& ctx, const std::string& identifier,
                      const std::string& code) {
  return hmac_sha256_hex(ctx.code_key, identifier + "\n" + code);
}

std::string sign_in_identifier(const std::string& email) { return "sign-in:" + email; }

// With the user id in the identifier, a code requested by one account cannot confirm the same
// address for another.
std::string email_change_identifier(const std::string& user_id, const std::string& email) {
  return "change-email:" + user_id + ":" + email;
}

// Rounds milliseconds up to whole seconds so that the client is not told to retry too early: 1
// gives 1, 1000 gives 1, and 1500 gives (1500 + 999) / 1000 = 2.
http::Response too_many_requests(Millis retry_after) {
  auto response = auth_message(429, "Too many requests. Please try again later.");
  response.set_header("X-Retry-After", std::to_string((retry_after + 999) / 1000));
  return response;
}

// Issues a fresh code for `identifier` and mails it; nullopt when it went out.
std::optional<http::Response> send_code(AppContext& ctx, db::Connection& db,
                                        const std::string& identifier, const std::string& to,
                                        const std::string& subject, const std::string& purpose) {
  const Millis now = ctx.clock();
  // Asked before a code is made, and keyed by the recipient: a refused request leaves the codes
  // already stored as they were.
  if (const auto wait = ctx.code_sends.try_acquire(to, now)) return too_many_requests(*wait);
  const std::string code = random_digits(6);
  // The code and its mail share one transaction. If send() throws, the commit is skipped, so a
  // code is not committed without its mail having been handed to the mailer.
  db::Transaction transaction(db);
  codes::issue(db, identifier, code_hash(ctx, identifier, code), now + kCodeLifetime, now);
  ctx.mailer.send(db, to, subject,
                  "Your " + purpose + " code is " + code +
                      ". It expires in 5 minutes. If you did not ask for it, ignore this message.",
                  now);
  transaction.commit();
  return std::nullopt;
}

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
  // Taken by an outcome that no case names. It must be answered as a failure because nullopt would
  // mean accepted.
  return auth_error(400, "INVALID_OTP", "Invalid OTP");
}

// Reads and checks an address field; the error response when it is not a valid address.
std::string email_field(const Body& body, const char* key, std::optional<http::Response>& error) {
  // Failures leave in two ways: a missing or wrongly typed field throws ValidationError, while a
  // badly formed address fills error and still returns the text. Callers must test error before
  // using the address. They read their other fields first, so a missing otp is reported ahead of a
  // bad address.
  std::string email = normalize_email(require_string(body, key));
  if (!is_valid_email(email)) error = auth_error(400, "INVALID_EMAIL", "Invalid email");
  return email;
}

http::Response session_answer(const Session& session, const User& user, const std::string& token) {
  return json_response({{"session", session_json(session, token)}, {"user", user_json(user)}});
}

// Turns a misspelt field into a 400 instead of ignoring it. The comparison is exact, so "viewmode"
// is refused where "viewMode" is allowed.
void require_known_fields(const Body& body, std::initializer_list<const char*> allowed) {
  for (const auto& [key, value] : body.items()) {
    if (std::find_if(allowed.begin(), allowed.end(),
                     [&](const char* name) { return key == name; }) == allowed.end()) {
      throw ValidationError("unknown field " + key);
    }
  }
}

// The two optionals tell three inputs apart: the outer one is empty for an absent field, the inner
// one is empty for null, and otherwise there is a string. Only a string is checked against the
// list, so a theme of null or "dark" passes and "blue" throws.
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

}  // namespace

void add_auth_routes(http::Router& router, AppContext& ctx) {
  const std::string base = "/api/auth";

  // Wrapped in endpoint() rather than signed_in(), because a visitor without a session is answered
  // with null, not with 401.
  auto get_session = [&ctx](const http::Request& request, const Body&, db::Connection& db) {
    auto current = current_session(ctx, db, request);
    if (!current) {
      auto response = json_response(nullptr);
      bool from_cookie = false;
      // The cookie is cleared only if the dead token came from it; a caller with a bad bearer
      // token keeps its cookie.
      if (request_token(ctx, request, &from_cookie) && from_cookie) {
        clear_session_cookie(ctx, response);
      }
      return response;
    }
    const Millis now = ctx.clock();
    Session& session = current->session;
    // expires_at - kSessionLifetime is when the current term began, so the session is renewed once
    // kSessionRefreshAge has passed since then, not on each call. If the lifetime were 10 days and
    // the age 1 day, a session with 9.5 days left would stay as it is, and one with 8.5 days left
    // would be extended.
    const bool refresh = session.expires_at - kSessionLifetime + kSessionRefreshAge <= now;
    if (refresh) {
      // The copy in memory is changed along with the stored row because the answer and the
      // reissued token are built from it.
      session.expires_at = now + kSessionLifetime;
      session.updated_at = now;
      sessions::extend(db, session.id, session.expires_at, now);
    }
    auto response = session_answer(session, current->user, current->token);
    if (refresh) issue_token(ctx, response, current->token, session.expires_at);
    return response;
  };
  router.add("GET", base + "/get-session", endpoint(ctx, get_session));
  router.add("POST", base + "/get-session", endpoint(ctx, get_session));

  router.add("POST", base + "/email-otp/send-verification-otp",
             endpoint(ctx, [&ctx](const http::Request&, const Body& body, db::Connection& db) {
               std::optional<http::Response> error;
               const std::string email = email_field(body, "email", error);
               if (require_string(body, "type") != "sign-in") {
                 throw ValidationError("type must be sign-in");
               }
               if (error) return *error;
               // The address is not looked up here, so the answer does not tell whether an account
               // exists; sign-in creates one when needed.
               if (auto refused = send_code(ctx, db, sign_in_identifier(email), email,
                                            "Your Vellumdesk sign-in code", "Vellumdesk sign-in")) {
                 return *refused;
               }
               return json_response({{"success", true}});
             }));

  router.add(
      "POST", base + "/sign-in/email-otp",
      endpoint(ctx, [&ctx](const http::Request& request, const Body& body, db::Connection& db) {
        std::optional<http::Response> error;
        const std::string email = email_field(body, "email", error);
        const std::string otp = require_string(body, "otp");
        if (error) return *error;
        const Millis now = ctx.clock();
        const std::string identifier = sign_in_identifier(email);

        // Redeeming the code, creating the user and opening the session are committed together, so
        // a failure midway does not leave the code spent without a session.
        db::Transaction transaction(db);
        const auto outcome = codes::redeem(db, identifier, code_hash(ctx, identifier, otp), now);
        if (auto failure = code_failure(outcome)) {
          transaction.commit();  // a wrong try still counts
          return *failure;
        }
        auto user = users::find_by_email(db, email);
        if (!user) user = users::create(db, email, "", now);
        // Tested after the code, so the ban is revealed only to someone who holds a valid one. The
        // commit keeps the code spent.
        if (user->banned) {
          transaction.commit();
          return auth_error(403, "BANNED_USER", "You have been banned from this application");
        }
        users::mark_email_verified(db, user->id, now);
        // Keeps the copy in step with the row, since user_json() below reads the copy.
        user->email_verified = true;
        // Proving the address accepts every invitation that was sent to it.
        members::accept_invitations(db, user->id, email, now);
        sessions::NewSession fields;
        fields.user_id = user->id;
        fields.expires_at = now + kSessionLifetime;
        fields.ip_address = request.remote_address;
        fields.user_agent = request.header("User-Agent");
        const auto issued = sessions::create(db, fields, now);
        transaction.commit();
        auto response = json_response({{"token", issued.token}, {"user", user_json(*user)}});
        issue_token(ctx, response, issued.token, issued.session.expires_at);
        return response;
      }));

  router.add("POST", base + "/sign-out",
             endpoint(ctx, [&ctx](const http::Request& request, const Body&, db::Connection& db) {
               // Does not require a session: with a missing or unknown token there is nothing to
               // remove, and the cookie is still cleared and success reported.
               if (const auto token = request_token(ctx, request)) {
                 if (const auto session = sessions::find_by_token(db, *token)) {
                   sessions::remove(db, session->id);
                 }
               }
               auto response = json_response({{"success", true}});
               clear_session_cookie(ctx, response);
               return response;
             }));

  router.add("POST", base + "/update-user",
             signed_in(ctx, [&ctx](const http::Request&, const Body& body, db::Connection& db,
                                   CurrentSession& current) {
               // Must come before require_known_fields(), which would report email as just another
               // unknown field.
               if (body.contains("email")) {
                 return auth_error(400, "EMAIL_CAN_NOT_BE_UPDATED", "Email can not be updated");
               }
               require_known_fields(body, {"name", "locale", "theme", "viewMode"});
               users::Changes changes;
               changes.name = optional_string(body, "name");
               if (changes.name && changes.name->size() > kMaxNameLength) {
                 throw ValidationError("name is too long");
               }
               changes.locale = choice_field(body, "locale", {"en", "nl"});
               changes.theme = choice_field(body, "theme", {"system", "light", "dark"});
               changes.view_mode = choice_field(body, "viewMode", {"paginated", "scroll"});
               // Tests the outer optionals, so {"locale": null} counts as a change and passes,
               // while {} is refused.
               if (!changes.name && !changes.locale && !changes.theme && !changes.view_mode) {
                 return auth_error(400, "NO_FIELDS_TO_UPDATE", "No fields to update");
               }
               users::update(db, current.user.id, changes, ctx.clock());
               auto response = json_response({{"status", true}});
               issue_token(ctx, response, current.token, current.session.expires_at);
               return response;
             }));

  router.add(
      "GET", base + "/list-sessions",
      signed_in(ctx, [&ctx](const http::Request&, const Body&, db::Connection& db,
                            CurrentSession& current) {
        Json list = Json::array();
        for (const auto& session : sessions::list_live(db, current.user.id, ctx.clock())) {
          // Other sessions' tokens are not kept; their stored hash stands in for them
          // and is what revoke-session accepts.
          list.push_back(session_json(
              session, session.id == current.session.id ? current.token : session.token_hash));
        }
        return json_response(list);
      }));

  router.add("POST", base + "/revoke-session",
             signed_in(ctx, [&ctx](const http::Request&, const Body& body, db::Connection& db,
                                   CurrentSession& current) {
               const std::string token = require_string(body, "token");
               bool revoked_current = false;
               // The value may be a plain token or a hash from list-sessions, so it is tried as
               // both. For another session the list gave its hash H: hash_token(H) finds nothing,
               // then H itself matches. Both calls pass the current user's id, which ties the
               // removal to that user's sessions. The answer is the same whether or not a session
               // was found.
               if (!sessions::remove_by_hash(db, current.user.id, sessions::hash_token(token))) {
                 sessions::remove_by_hash(db, current.user.id, token);
               }
               // Looks for the session again rather than comparing tokens, so the result is right
               // whichever form was sent.
               revoked_current = !sessions::find_by_id(db, current.session.id).has_value();
               auto response = json_response({{"status", true}});
               if (revoked_current) clear_session_cookie(ctx, response);
               return response;
             }));

  router.add("POST", base + "/revoke-other-sessions",
             signed_in(ctx, [](const http::Request&, const Body&, db::Connection& db,
                               CurrentSession& current) {
               sessions::remove_others(db, current.user.id, current.session.id);
               return json_response({{"status", true}});
             }));

  router.add(
      "POST", base + "/email-otp/request-email-change",
      signed_in(ctx, [&ctx](const http::Request&, const Body& body, db::Connection& db,
                            CurrentSession& current) {
        std::optional<http::Response> error;
        const std::string email = email_field(body, "newEmail", error);
        if (error) return *error;
        if (email == current.user.email) {
          return auth_error(400, "EMAIL_IS_THE_SAME", "Email is the same");
        }
        // Spares the user a pointless code. The address can still be taken before the code comes
        // back, so change-email also tests the result of change_email().
        if (users::find_by_email(db, email)) {
          return auth_error(400, "USER_ALREADY_EXISTS", "User already exists");
        }
        if (auto refused = send_code(ctx, db, email_change_identifier(current.user.id, email),
                                     email, "Confirm your new Vellumdesk email address",
                                     "Vellumdesk email confirmation")) {
          return *refused;
        }
        return json_response({{"success", true}});
      }));

  router.add("POST", base + "/email-otp/change-email",
             signed_in(ctx, [&ctx](const http::Request&, const Body& body, db::Connection& db,
                                   CurrentSession& current) {
               std::optional<http::Response> error;
               const std::string email = email_field(body, "newEmail", error);
               const std::string otp = require_string(body, "otp");
               if (error) return *error;
               // Rebuilt from the address in this request, so a code mailed for one new address
               // fails for a different one.
               const std::string identifier = email_change_identifier(current.user.id, email);
               const Millis now = ctx.clock();
               db::Transaction transaction(db);
               const auto outcome =
                   codes::redeem(db, identifier, code_hash(ctx, identifier, otp), now);
               if (auto failure = code_failure(outcome)) {
                 transaction.commit();
                 return *failure;
               }
               // A false result means the address is already taken. This return skips the commit,
               // unlike the wrong-code case above, which must be stored so that the try counts.
               if (!users::change_email(db, current.user.id, email, now)) {
                 return auth_error(400, "USER_ALREADY_EXISTS", "User already exists");
               }
               transaction.commit();
               auto response = json_response({{"success", true}});
               issue_token(ctx, response, current.token, current.session.expires_at);
               return response;
             }));

  router.add("GET", base + "/organization/list",
             signed_in(ctx, [](const http::Request&, const Body&, db::Connection& db,
                               CurrentSession& current) {
               Json list = Json::array();
               for (const auto& organization : organizations::list_for_user(db, current.user.id)) {
                 list.push_back(organization_json(organization));
               }
               return json_response(list);
             }));

  router.add("POST", base + "/organization/set-active",
             signed_in(ctx, [&ctx](const http::Request&, const Body& body, db::Connection& db,
                                   CurrentSession& current) {
               const auto id = nullable_string(body, "organizationId");
               const auto slug = optional_string(body, "organizationSlug");
               const Millis now = ctx.clock();
               std::optional<Organization> organization;
               // The slug wins when both fields are sent. Otherwise a string id is looked up, null
               // clears the active organisation, and an absent id is an error, so a forgotten
               // field cannot clear it by accident.
               if (slug) {
                 organization = organizations::find_by_slug(db, *slug);
                 if (!organization) {
                   return auth_error(400, "ORGANIZATION_NOT_FOUND", "Organization not found");
                 }
               } else if (id && *id) {
                 organization = organizations::find_by_id(db, **id);
               } else if (id) {
                 sessions::set_active_organization(db, current.session.id, std::nullopt, now);
                 auto response = json_response(nullptr);
                 issue_token(ctx, response, current.token, current.session.expires_at);
                 return response;
               } else {
                 throw ValidationError("organizationId must be a string or null");
               }
               // The first test guards the dereference in the second. An unknown id and an
               // organisation the user does not belong to get the same answer.
               if (!organization || !members::find_active(db, organization->id, current.user.id)) {
                 return auth_error(403, "USER_IS_NOT_A_MEMBER_OF_THE_ORGANIZATION",
                                   "You are not a member of this organization");
               }
               sessions::set_active_organization(db, current.session.id, organization->id, now);
               auto response = json_response(organization_json(*organization));
               issue_token(ctx, response, current.token, current.session.expires_at);
               return response;
             }));

  router.add("POST", base + "/admin/stop-impersonating",
             signed_in(ctx, [&ctx](const http::Request&, const Body&, db::Connection& db,
                                   CurrentSession& current) {
               if (!current.session.impersonated_by) {
                 return auth_message(400, "You are not impersonating anyone");
               }
               const Millis now = ctx.clock();
               db::Transaction transaction(db);
               std::optional<Session> admin_session;
               if (current.session.impersonator_session_id) {
                 admin_session = sessions::find_by_id(db, *current.session.impersonator_session_id);
               }
               // Removed whatever the checks below find, and both paths commit it, so the
               // impersonation does not outlast a failed return to the administrator.
               sessions::remove(db, current.session.id);
               const auto admin =
                   admin_session ? users::find_by_id(db, admin_session->user_id) : std::nullopt;
               // The order guards the dereferences, so admin_session must be tested first. The
               // session must still be live, its user must exist, and it must belong to the user
               // recorded as the impersonator; otherwise the caller ends up signed out.
               if (!admin_session || admin_session->expires_at <= now || !admin ||
                   admin_session->user_id != *current.session.impersonated_by) {
                 transaction.commit();
                 auto response = auth_message(400, "The administrator's session has ended");
                 clear_session_cookie(ctx, response);
                 return response;
               }
               // Only the hash of the administrator's token is kept, so the session gets a
               // fresh one to hand back.
               admin_session->expires_at = now + kSessionLifetime;
               admin_session->updated_at = now;
               // Gives the existing session a new token instead of creating a second session. The
               // expiry passed on is the one just set in the copy, which keeps the row, the answer
               // and the issued token in agreement.
               const std::string token =
                   sessions::rotate_token(db, admin_session->id, admin_session->expires_at, now);
               transaction.commit();
               auto response = session_answer(*admin_session, *admin, token);
               issue_token(ctx, response, token, admin_session->expires_at);
               return response;
             }));
}

}  // namespace vellumdesk
