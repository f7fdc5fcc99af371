#pragma once

#include <string>

namespace vellumdesk {

// The rule for names of files and folders: not empty, at most 255 UTF-16 code units, valid
// UTF-8, no "/", no control characters and no bidirectional overrides, and not "." or ".."
// or blank once trimmed. The name is kept as given, not trimmed.
bool is_valid_entry_name(const std::string& name);

}  // namespace vellumdesk
