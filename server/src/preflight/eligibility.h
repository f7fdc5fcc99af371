#pragma once

#include <cstdint>
#include <string_view>

namespace vellumdesk::preflight {

inline constexpr std::int64_t kMaxWordBytes = 20'971'520;   // 20 MB
inline constexpr std::int64_t kMaxOtherBytes = 52'428'800;  // 50 MB

enum class Verdict { checkable, unsupported_type, too_large };

struct Eligibility {
  Verdict verdict = Verdict::checkable;
  std::int64_t limit_bytes = 0;  // the size limit of the type, when it has one
};

// Whether a file of this type and size can be checked; the type is tested first.
Eligibility eligibility(std::string_view mime_type, std::int64_t size_bytes);

}  // namespace vellumdesk::preflight
