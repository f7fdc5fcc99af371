/*
 * Reads the system clock as milliseconds since the Unix epoch and writes such a value as UTC text.
 */
#include "core/time_format.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vellumdesk {

Millis system_now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string iso_timestamp(Millis at) {
  std::time_t seconds = static_cast<std::time_t>(at / 1000);
  int millis = static_cast<int>(at % 1000);
  // Division rounds towards zero, so times before 1970 leave a negative remainder. For -1 it gives
  // 0 seconds and -1 ms; borrowing a second makes that -1 and 999, printed as
  // 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm utc{};
  // gmtime_r fills the caller's own struct, so concurrent calls do not share a buffer as they
  // would with gmtime.
  gmtime_r(&seconds, &utc);
  char text[64];
  // tm counts years from 1900 and months from 0, hence the two additions.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

}  // namespace vellumdesk
