#pragma once

#include <string>

namespace vellumdesk::storage {

// A Content-Disposition value (RFC 6266) for `inline` or `attachment`: a plain ASCII name for
// old readers and the exact UTF-8 name percent-encoded (RFC 8187).
std::string content_disposition(const std::string& disposition, const std::string& file_name);

}  // namespace vellumdesk::storage
