#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
std::variant<EntryPath, std::string> split_entry_path(std::string_view path);

// True when a symbolic link at `link` (a path inside the folder) pointing at `target`
// resolves to a place inside the folder.
bool link_stays_inside(std::string_view link, std::string_view target);

// Unpacks a gzip-compressed tar archive whose single top-level entry is the application
// folder into `destination` (an empty folder), dropping that top-level name. Every entry is
// checked first: no absolute paths, no "..", links only to places inside, hard links only
// to files unpacked before, no device nodes, FIFOs or sockets, and the size limits.
// None on success, otherwise why it was refused; `destination` may then hold a part.
std::optional<std::string> unpack_update_archive(const std::filesystem::path& archive,
                                                 const std::filesystem::path& destination,
                                                 const UnpackLimits& limits = {});

}  // namespace vellumdesk
