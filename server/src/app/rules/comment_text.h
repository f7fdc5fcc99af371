#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/rules/names.h"

namespace vellumdesk {

// Everything people write into a version's threads, comments and the notes that come with a
// share alike, follows one rule.
inline constexpr std::size_t kMaxCommentCharacters = 10000;

inline std::optional<std::string> checked_comment(std::string_view text) {
  return checked_text(text, kMaxCommentCharacters);
}

}  // namespace vellumdesk
