#pragma once

#include <string>
#include <string_view>

#include "http/message.h"

namespace vellumdesk {

// True when the request's Accept-Encoding takes gzip (not refused with q=0).
bool accepts_gzip(const http::Request& request);

// The bytes as a gzip stream, compressed for speed: large JSON text shrinks about tenfold.
std::string gzip(std::string_view bytes);

}  // namespace vellumdesk
