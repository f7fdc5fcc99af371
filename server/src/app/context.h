#pragma once

#include <functional>
#include <string>

#include "app/access/hosts.h"
#include "app/access/rate_limiter.h"
#include "app/config.h"
#include "app/listing_cache.h"
#include "app/mail/mailer.h"
#include "core/clock.h"
#include "db/database.h"
#include "object_storage/storage.h"

namespace vellumdesk {

inline constexpr Millis kMinute = 60 * 1000;
inline constexpr Millis kDay = 24 * 60 * kMinute;

// What every request handler shares.
struct AppContext {
  AppContext(AppConfig config_in, db::Database& database_in, Clock clock_in,
             std::string code_key_in, storage::Storage& storage_in)
      : config(std::move(config_in)),
        hosts(config),
        database(database_in),
        clock(std::move(clock_in)),
        code_key(std::move(code_key_in)),
        mailer(config.local),
        storage(storage_in) {}

  AppConfig config;
  PortalHosts hosts;
  db::Database& database;
  Clock clock;
  std::string code_key;  // keys the hashes of emailed codes
  Mailer mailer;
  // Emailed codes. An address gets five sends per ten minutes from each source (client
  // address), so that one source cannot use up a person's sends, and a few more over all
  // sources; one source may ask for codes for only so many addresses and try only so many codes,
  // so that guesses cannot be sprayed across accounts.
  RateLimiter code_sends_per_address_and_source{5, 10 * kMinute};
  RateLimiter code_sends_per_address{15, 10 * kMinute};
  RateLimiter code_sends_per_source{20, 10 * kMinute};
  RateLimiter code_checks_per_source{30, 10 * kMinute};
  // Comment writes per user: a burst of thirty, then about five a minute over an hour, so that
  // a runaway client cannot flood threads and the other side's mailbox.
  RateLimiter comment_bursts_per_user{30, kMinute};
  RateLimiter comment_writes_per_user{300, 60 * kMinute};
  storage::Storage& storage;
  // Written folder listings: a 1,000-file folder is about 570 KB of text.
  ListingCache listings{64 * 1024 * 1024};
  // Tells the background checker that a document check was queued.
  std::function<void()> wake_preflight = [] {};
};

}  // namespace vellumdesk
