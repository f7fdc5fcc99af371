#pragma once

#include <string>
#include <string_view>

namespace vellumdesk {

// The form two texts share when they differ only in case or in how their characters are
// encoded ("Straße" and "STRASSE", "É" written as one character or as E and an accent). Accents
// stay significant. Bytes that are not valid UTF-8 fold as the replacement character.
std::string caseless(std::string_view text);

// True when the texts have the same caseless form; cheap for ASCII.
bool same_caseless(std::string_view a, std::string_view b);

}  // namespace vellumdesk
