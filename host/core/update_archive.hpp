#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace vellumdesk {

struct UnpackLimits {
  std::uint64_t max_entry_bytes = std::uint64_t{1} << 30;  // one file
  std::uint64_t max_total_bytes = std::uint64_t{4} << 30;  // the whole application
  std::uint64_t max_entries = 100'000;
};

// An entry's path below the archive's single top-level folder: {top, inside}. Refused
// when absolute, empty or stepping up with "..".
struct EntryPath {
  std::string top;
  std::string inside;  // empty for the top-level folder itself
};
[[nodiscard]] Outcome<EntryPath> split_entry_path(std::string_view path);

// True when a symbolic link at `link` (a path inside the folder) pointing at `target`
// resolves to a place inside the folder, reading each step as a real folder.
bool link_stays_inside(std::string_view link, std::string_view target);

// The entries and links of one archive, judged together: nothing lies inside a link, no
// name comes twice, and every link, resolved against all the others, stays inside the
// folder without passing through another link (it may end at one, which is judged itself).
class LinkPlan {
 public:
  [[nodiscard]] Outcome<void> add_entry(const std::string& inside);
  [[nodiscard]] Outcome<void> add_link(const std::string& inside, std::string_view target);
  // Once every entry is known.
  [[nodiscard]] Outcome<void> check_resolved() const;

 private:
  std::set<std::string> seen_;
  std::set<std::string> folders_;  // every folder an entry lies in
  std::map<std::string, std::string> links_;
};

// Unpacks a gzip-compressed tar archive whose single top-level entry is the application
// folder into `destination` (an empty folder), dropping that top-level name. Every entry is
// checked first: no absolute paths, no "..", links only to places inside (judged after
// resolution, see LinkPlan, and made last), hard links only to files unpacked before, no
// device nodes, FIFOs or sockets, and the size limits.
// When refused, `destination` may hold a part.
[[nodiscard]] Outcome<void> unpack_update_archive(const std::filesystem::path& archive,
                                                  const std::filesystem::path& destination,
                                                  const UnpackLimits& limits = {});

}  // namespace vellumdesk
