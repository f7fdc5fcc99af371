#include "app/json/json_writer.h"

#include <charconv>

#include "app/json/json_body.h"

namespace vellumdesk {
namespace {

// Printable ASCII other than the quote and the backslash goes out as it is.
bool is_plain(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

void JsonWriter::start_value() {
  if (after_key_) {
    after_key_ = false;
  } else if (!first_in_container_) {
    out_ += ',';
  }
  first_in_container_ = false;
}

JsonWriter& JsonWriter::begin_object() {
  start_value();
  out_ += '{';
  first_in_container_ = true;
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_ += '}';
  first_in_container_ = false;
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  start_value();
  out_ += '[';
  first_in_container_ = true;
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_ += ']';
  first_in_container_ = false;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  start_value();
  out_ += '"';
  out_ += name;
  out_ += "\":";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  start_value();
  if (is_plain(text)) {
    out_ += '"';
    out_ += text;
    out_ += '"';
  } else {
    // Escapes and byte sequences that are not UTF-8 are rare in names: the tree's own
    // serialiser writes those, so they come out exactly as everywhere else.
    out_ += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return *this;
}

JsonWriter& JsonWriter::optional_string(const std::optional<std::string>& text) {
  return text ? string(*text) : null();
}

JsonWriter& JsonWriter::number(std::int64_t value) {
  start_value();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  start_value();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  start_value();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  start_value();
  out_ += json;
  return *this;
}

}  // namespace vellumdesk
