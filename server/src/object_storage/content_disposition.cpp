/*
 * Builds the header value in one pass over the bytes of the name, filling the plain and the
 * encoded form together.
 */
#include "object_storage/content_disposition.h"

#include <cctype>
#include <string_view>

namespace vellumdesk::storage {

std::string content_disposition(const std::string& disposition, const std::string& file_name) {
  constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::string_view kAttrChars = "!#$&+-.^_`|~";
  std::string fallback;
  std::string encoded;
  for (const unsigned char c : file_name) {
    // The test is per byte, so "é" (C3 A9) becomes "__" here and "%C3%A9" in the encoded name.
    // Quotes and backslashes are replaced because they would end or escape the quoted string.
    const bool plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '%';
    fallback += plain ? static_cast<char>(c) : '_';
    if (std::isalnum(c) || kAttrChars.find(static_cast<char>(c)) != std::string_view::npos) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return disposition + "; filename=\"" + fallback + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace vellumdesk::storage
