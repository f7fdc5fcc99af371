#pragma once

#include "app/context.h"
#include "http/message.h"
#include "http/router.h"

namespace vellumdesk {

// Turns one request into one response: CORS and origin checks, then the authentication
// endpoints, the portal API, the outbox page (local mode) or the built user interface.
class Application {
 public:
  explicit Application(AppContext& ctx);

  // Where the body of a request goes once its head has arrived: streamed routes take it piece
  // by piece, every other request has it collected first.
  http::BodyPlan plan_body(http::Request& head);
  http::Response handle(http::Request& request);
  // Answers a request the HTTP layer refused before it reached handle(), e.g. an oversized body.
  http::Response transport_error(http::Request& request, int status);

 private:
  http::Response route(http::Request& request);
  // The refusal of a state-changing request that rides on a cookie from an untrusted page.
  std::optional<http::Response> refuse_cross_site(const http::Request& request);
  std::optional<std::string> trusted_request_origin(const http::Request& request);

  AppContext& ctx_;
  http::Router auth_routes_;
  http::Router portal_routes_;
};

}  // namespace vellumdesk
