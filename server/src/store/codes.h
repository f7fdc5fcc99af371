#pragma once

#include <string>

#include "db/database.h"
#include "store/records.h"

namespace vellumdesk::codes {

inline constexpr int kMaxWrongAttempts = 3;

// Stores the hash of a new code for `identifier` (a purpose and an address), voiding any
// earlier one.
void issue(db::Connection& db, const std::string& identifier, const std::string& code_hash,
           Millis expires_at, Millis now);

enum class Outcome { accepted, invalid, expired, too_many_attempts };

// Checks a code's hash against the live one. A right code is used up; a wrong one counts an
// attempt; after kMaxWrongAttempts wrong ones, the next try voids the code whatever it holds.
// Run inside a transaction.
Outcome redeem(db::Connection& db, const std::string& identifier, const std::string& code_hash,
               Millis now);

}  // namespace vellumdesk::codes
