#pragma once

#include <string>

namespace vellumdesk {

// The rule for names of files and folders as sent: not empty, at most 255 UTF-16 code units,
// valid UTF-8, no "/" and none of the characters `is_forbidden_in_name` refuses, and not "." or
// ".." or blank once trimmed. Unlike `checked_name`, the name is kept as given, not trimmed.
bool is_valid_entry_name(const std::string& name);

}  // namespace vellumdesk
