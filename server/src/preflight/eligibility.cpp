/*
 * Looks up the size limit for a MIME type, ignoring its parameters, and compares the size with it.
 * The limit itself still passes: a Word file of 20'971'520 bytes is checkable, one byte more is
 * too_large.
 */
#include "preflight/eligibility.h"

namespace vellumdesk::preflight {

Eligibility eligibility(std::string_view mime_type, std::int64_t size_bytes) {
  const auto type = mime_type.substr(0, mime_type.find(';'));
  std::int64_t limit = 0;
  if (type == "application/vnd.openxmlformats-officedocument.wordprocessingml.document") {
    limit = kMaxWordBytes;
  } else if (type == "application/pdf" || type == "text/plain" || type == "text/markdown") {
    limit = kMaxOtherBytes;
  } else {
    return {Verdict::unsupported_type, 0};
  }
  return {size_bytes > limit ? Verdict::too_large : Verdict::checkable, limit};
}

}  // namespace vellumdesk::preflight
