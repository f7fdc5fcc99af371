#pragma once

#include <string>

namespace vellumdesk {

// The rule for names of files and folders as sent: not empty, at most 255 UTF-16 code units,
// valid UTF-8, no "/" and none of the characters `is_forbidden_in_name` refuses, and not "." or
// ".." or blank once trimmed. Something in it must show, and in the part before its extension
// too, when it has one ("\u200b.png" is refused, ".env" is not). Unlike `checked_name`, the
// name is kept as given, not trimmed.
bool is_valid_entry_name(const std::string& name);

}  // namespace vellumdesk
