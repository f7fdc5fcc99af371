/*
 * Turns the body served by the update endpoint into a checked UpdateManifest and picks one
 * download out of it. parse_update_manifest settles the version first, then the optional texts,
 * then the downloads, and the first rule broken ends it with an error text. A `platforms` object
 * fills the per-key map, while a body without one fills any_platform, so a parsed manifest uses
 * one or the other. choose_download relies on that and looks at any_platform before it walks the
 * keys. No state is kept between calls.
 */
#include "update_manifest.hpp"

#include <cctype>

namespace vellumdesk {

namespace {

std::optional<std::string> string_field(const nlohmann::json& object, const char* name) {
  auto found = object.find(name);
  // A missing field and one of the wrong type both give nullopt, so a caller that must tell them
  // apart has to look at the JSON itself.
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::uint64_t> size_field(const nlohmann::json& object) {
  auto found = object.find("size");
  // A negative, fractional or quoted size counts as not given, and the download stays usable
  // without it.
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

std::optional<ReleaseDownload> download_of(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto url = string_field(entry, "url");
  auto signature = string_field(entry, "signature");
  if (!url || !signature) return std::nullopt;
  return ReleaseDownload{*url, *signature, size_field(entry)};
}

// Reads `count` digits at `at`; false when they are not all there.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  // `value` is not written when the text is too short, so callers may read it only after a true
  // result.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // The cast is needed because std::isdigit is undefined for negative values, which bytes above
    // 127 become where char is signed.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// `month` indexes the table, so it must already be 1 to 12. February has 29 days in 2024 and 2000,
// but 28 in 1900, which divides by 100 and not by 400.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

Outcome<void> check_rfc3339(std::string_view text) {
  // date-time = YYYY-MM-DD ("T" / "t" / " ") hh:mm:ss [.fraction] ("Z" / "z" / ±hh:mm)
  int year, month, day, hour, minute, second;
  // "YYYY-MM-DDThh:mm:ss" has 19 characters, so past this test the fixed positions up to 18 can be
  // read. A bare "2026-12-01" has 10 and ends here.
  if (text.size() < 19) return refuse("premature end of input");
  if (!digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-' ||
      !digits(text, 8, 2, day)) {
    return refuse("the date is not in the form YYYY-MM-DD");
  }
  if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') {
    return refuse("the date and the time are not separated by \"T\"");
  }
  if (!digits(text, 11, 2, hour) || text[13] != ':' || !digits(text, 14, 2, minute) ||
      text[16] != ':' || !digits(text, 17, 2, second)) {
    return refuse("the time is not in the form hh:mm:ss");
  }
  // The month is tested before days_in_month is called with it, and || stops at the first failure.
  // Second 60 is let through for leap seconds, whatever the minute.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return refuse("a date or time field is out of range");
  }
  std::size_t at = 19;
  if (text[at] == '.') {
    const std::size_t start = ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == start) return refuse("the fraction of a second has no digits");
  }
  if (at == text.size()) return refuse("the time zone offset is missing");
  if (text[at] == 'Z' || text[at] == 'z') {
    ++at;
  } else if (text[at] == '+' || text[at] == '-') {
    int offset_hour, offset_minute;
    // "+1:00" fails at the first digits call, which finds "1:" where two digits belong.
    if (!digits(text, at + 1, 2, offset_hour) || at + 3 >= text.size() || text[at + 3] != ':' ||
        !digits(text, at + 4, 2, offset_minute)) {
      return refuse("the time zone offset is not in the form ±hh:mm");
    }
    if (offset_hour > 23 || offset_minute > 59)
      return refuse("the time zone offset is out of range");
    at += 6;
  } else {
    return refuse("the time zone offset is missing");
  }
  if (at != text.size()) return refuse("trailing input after the date-time");
  return {};
}

Outcome<UpdateManifest> parse_update_manifest(std::string_view body) {
  // With exceptions turned off, a broken or empty body comes back as a discarded value.
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return refuse(std::string(kInvalidManifest));

  UpdateManifest manifest;
  auto version_text = string_field(json, "version");
  // `name` stands in only when `version` is missing or not a string. A `version` string that does
  // not parse is refused without trying `name`.
  if (!version_text) version_text = string_field(json, "name");
  auto version = version_text ? SemanticVersion::parse(*version_text) : std::nullopt;
  if (!version) return refuse(std::string(kInvalidManifest));
  manifest.version = *version;

  // string_field would turn a number into "absent", so wrong types are caught first. Null passes
  // as absent.
  for (const char* optional : {"notes", "pub_date"}) {
    auto field = json.find(optional);
    if (field != json.end() && !field->is_null() && !field->is_string()) {
      return refuse(std::string(kInvalidManifest));
    }
  }
  manifest.notes = string_field(json, "notes");
  manifest.pub_date = string_field(json, "pub_date");
  if (manifest.pub_date) {
    if (auto date = check_rfc3339(*manifest.pub_date); !date) {
      return refuse("invalid value for `pub_date`: " + date.error());
    }
  }

  auto platforms = json.find("platforms");
  if (platforms != json.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return refuse(std::string(kInvalidManifest));
    for (const auto& [key, entry] : platforms->items()) {
      // An unusable entry is skipped, not refused, so it does not spoil the manifest for other
      // platforms.
      if (auto download = download_of(entry)) manifest.platforms.emplace(key, *download);
    }
  } else {
    auto url = string_field(json, "url");
    if (!url) return refuse("the `url` field was not set on the updater response");
    auto signature = string_field(json, "signature");
    if (!signature) return refuse("the `signature` field was not set on the updater response");
    manifest.any_platform = ReleaseDownload{*url, *signature, size_field(json)};
  }
  // `json` is moved last because the iterators above point into it; the other fields are copies.
  manifest.raw = std::move(json);
  return manifest;
}

std::array<std::string, 2> platform_keys(std::string_view os, std::string_view arch) {
  const std::string base = std::string(os) + "-" + std::string(arch);
  return {base + "-app", base};
}

std::array<std::string, 2> this_platform_keys() {
#if defined(__APPLE__)
  constexpr std::string_view os = "darwin";
#elif defined(_WIN32)
  constexpr std::string_view os = "windows";
#else
  constexpr std::string_view os = "linux";
#endif
#if defined(__aarch64__)
  constexpr std::string_view arch = "aarch64";
#elif defined(__x86_64__)
  constexpr std::string_view arch = "x86_64";
#elif defined(__i386__)
  constexpr std::string_view arch = "i686";
#else
  constexpr std::string_view arch = "unknown";
#endif
  return platform_keys(os, arch);
}

Outcome<ReleaseDownload> choose_download(const UpdateManifest& manifest,
                                         std::span<const std::string> keys) {
  if (manifest.any_platform) return *manifest.any_platform;
  std::string tried;
  for (const auto& key : keys) {
    if (auto found = manifest.platforms.find(key); found != manifest.platforms.end()) {
      return found->second;
    }
    // Each later key first closes the quote of the one before: a and b give "`a` or `b", and the
    // refusal below adds the last quote.
    tried += (tried.empty() ? "`" : "` or `") + key;
  }
  return refuse("the platforms " + tried +
                "` were not found in the `platforms` object of the updater response");
}

}  // namespace vellumdesk
