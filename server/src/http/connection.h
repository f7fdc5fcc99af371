/*
 * Declares the coroutines that carry one accepted connection, in plain or TLS form, and the
 * context both receive. Socket, slot and address are passed by value, so ownership moves into the
 * coroutine, and the slot goes back to its counter when it is destroyed.
 */
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <string>

#include "http/connection_slots.h"
#include "http/http_server.h"

namespace vellumdesk::http {

// What every connection of one server shares.
struct ConnectionContext {
  // References only, so the owner of all three must outlive each connection.
  const ServerHandlers& handlers;
  const ServerLimits& limits;
  boost::asio::thread_pool& workers;
};

// Serves the requests of one accepted connection until it closes, holding `slot` meanwhile.
boost::asio::awaitable<void> serve_plain_connection(boost::asio::ip::tcp::socket socket,
                                                    ConnectionContext context,
                                                    ConnectionSlots::Slot slot,
                                                    std::string remote_address);
// `tls` is held by reference too and must outlive the coroutine.
boost::asio::awaitable<void> serve_tls_connection(boost::asio::ip::tcp::socket socket,
                                                  boost::asio::ssl::context& tls,
                                                  ConnectionContext context,
                                                  ConnectionSlots::Slot slot,
                                                  std::string remote_address);

}  // namespace vellumdesk::http
