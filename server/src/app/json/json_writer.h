#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumdesk {

// Writes JSON text straight into a string, for answers too large to build as a tree first
// (a tree of thousands of rows costs more to allocate and free than the rows cost to read).
// The text is byte for byte what a Json tree's dump() in json_response gives, provided keys
// are written in sorted order, as Json keeps them.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  // `name` is a literal of this program: plain ASCII that needs no escaping.
  JsonWriter& key(std::string_view name);
  JsonWriter& string(std::string_view text);
  JsonWriter& optional_string(const std::optional<std::string>& text);
  JsonWriter& number(std::int64_t value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();
  // JSON text written by another writer or dump(), put in as one value.
  JsonWriter& raw(std::string_view json);

 private:
  void start_value();

  std::string& out_;
  bool first_in_container_ = true;
  bool after_key_ = false;
};

}  // namespace vellumdesk
