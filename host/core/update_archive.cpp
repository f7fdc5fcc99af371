/*
 * Unpacks a gzip-compressed tar in one pass over its entries. Each header is checked and its name
 * recorded in a LinkPlan; folders, files and hard links are then written at once, while symbolic
 * links are cloned and set aside. After the last entry the plan resolves the links against one
 * another, and only then are they created. The first failure ends the work with a refusal text,
 * and what was written until then stays. Names are compared as lists of components, so different
 * spellings of one path count as the same name.
 */
#include "update_archive.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vellumdesk {

namespace {

// Drops empty and "." components but keeps "..", which the callers judge themselves: "a//./b/"
// gives {a, b}. The loop also runs once with start at the very end, where substr() still yields an
// empty part.
std::vector<std::string> components_of(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;
using Entry = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += (i ? "/" : "") + parts[i];
  return path;
}

std::string archive_error(archive* a) {
  // libarchive returns null when it has recorded no message, and a string cannot be built from
  // null.
  const char* text = archive_error_string(a);
  return text ? text : "unknown archive error";
}

}  // namespace

Outcome<EntryPath> split_entry_path(std::string_view path) {
  if (path.empty()) return refuse("an entry without a name");
  // Tested before splitting, because components_of() drops the leading slash and "/etc/passwd"
  // would pass as a folder named etc.
  if (path.front() == '/') return refuse("an absolute path: " + std::string(path));
  const auto parts = components_of(path);
  if (parts.empty()) return refuse("an entry without a name: " + std::string(path));
  EntryPath entry{parts.front(), {}};
  for (const auto& part : parts) {
    // Any ".." is refused, even in "a/b/../c", which would stay inside; the names kept in the plan
    // therefore never need resolving.
    if (part == "..") return refuse("a path that steps out of its folder: " + std::string(path));
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    entry.inside += (i > 1 ? "/" : "") + parts[i];
  }
  return entry;
}

// Works on the text alone. For bin/current pointing at "../lib/libx.so" the folder list goes from
// {bin} to {} to {lib} to {lib, libx.so}. A target that ends at the folder itself, such as ".", is
// accepted.
bool link_stays_inside(std::string_view link, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  auto resolved = components_of(link);
  if (resolved.empty()) return false;
  resolved.pop_back();  // the link's own name; the target is relative to its folder
  for (const auto& part : components_of(target)) {
    if (part != "..") {
      resolved.push_back(part);
    } else if (resolved.empty()) {
      // Stepping above the folder fails at once, even if later steps would lead back in: from
      // {bin}, "../../outside" fails at the second "..".
      return false;
    } else {
      resolved.pop_back();
    }
  }
  return true;
}

// Every parent of the name is checked against the links and recorded as a folder: a/b/c looks up a
// and a/b. The name goes into seen_ before those checks, so a plan that has refused something
// should not be used further.
Outcome<void> LinkPlan::add_entry(const std::string& inside) {
  if (!seen_.insert(inside).second) return refuse("the update archive names " + inside + " twice");
  const auto parts = components_of(inside);
  for (std::size_t count = 1; count < parts.size(); ++count) {
    const std::string folder = joined(parts, count);
    if (links_.count(folder)) {
      return refuse("the update archive cannot be unpacked through the link " + folder + ": " +
                    inside);
    }
    folders_.insert(folder);
  }
  return {};
}

Outcome<void> LinkPlan::add_link(const std::string& inside, std::string_view target) {
  if (!link_stays_inside(inside, target)) {
    return refuse("the update archive has a link pointing outside: " + inside);
  }
  // Catches the other order: with alias/x already added, alias is a folder that holds something
  // and can no longer become a link. add_entry() covers entries that come after the link.
  if (folders_.count(inside)) {
    return refuse("the update archive cannot be unpacked through the link " + inside);
  }
  if (auto added = add_entry(inside); !added) return added;
  links_.emplace(inside, target);
  return {};
}

// Needed because the text of a target can mislead once links are followed. With r pointing at "."
// and esc at "r/..", the text of esc ends at the folder itself, but following r first and then
// going up ends one level above it. Here r is a link and not the last step, so esc is refused.
Outcome<void> LinkPlan::check_resolved() const {
  for (const auto& [link, target] : links_) {
    auto resolved = components_of(link);
    resolved.pop_back();
    const auto steps = components_of(target);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i] != "..") {
        resolved.push_back(steps[i]);
      } else if (resolved.empty()) {
        return refuse("the update archive has a link pointing outside: " + link);
      } else {
        resolved.pop_back();
      }
      // Only the last step may name a link (which is judged on its own); one passed through
      // would be followed to wherever it points.
      if (i + 1 < steps.size() && !resolved.empty() &&
          links_.count(joined(resolved, resolved.size()))) {
        return refuse("the update archive has a link through another link: " + link);
      }
    }
  }
  return {};
}

Outcome<void> unpack_update_archive(const std::filesystem::path& archive_path,
                                    const std::filesystem::path& destination,
                                    const UnpackLimits& limits) {
  // Both handles are owned, so each early return below frees them.
  ReadArchive reader(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), archive_path.c_str(), 1 << 16) != ARCHIVE_OK) {
    return refuse("the update archive cannot be read: " + archive_error(reader.get()));
  }
  WriteArchive writer(archive_write_disk_new(), archive_write_free);
  // Without ARCHIVE_EXTRACT_PERM the umask applies and set-id bits are dropped; the
  // secure flags are a second line behind the checks below. Entries are written at
  // absolute paths below the destination, resolved first so that no link in its own path
  // trips the symlink check.
  archive_write_disk_set_options(
      writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                        ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
  std::error_code resolve_error;
  const std::filesystem::path root = std::filesystem::canonical(destination, resolve_error);
  if (resolve_error)
    return refuse("cannot unpack into " + destination.string() + ": " + resolve_error.message());

  std::optional<std::string> top;
  std::set<std::string> files;  // unpacked regular files, the only hard-link targets
  LinkPlan plan;
  // Links are made last, once every entry is known and each link is judged by where it
  // leads, so that nothing is ever written through one.
  std::vector<Entry> links;
  std::uint64_t entries = 0;
  std::uint64_t total = 0;
  archive_entry* entry = nullptr;
  while (true) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    // Anything but a clean header counts as damage, libarchive's warnings included.
    if (status != ARCHIVE_OK) {
      return refuse("the update archive is damaged: " + archive_error(reader.get()));
    }
    // Counted before the test, so a limit of 2 lets two entries through and refuses the third. The
    // top-level folder counts too.
    if (++entries > limits.max_entries) {
      return refuse("the update archive has more than " + std::to_string(limits.max_entries) +
                    " entries");
    }
    const char* raw_name = archive_entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    auto split = split_entry_path(name);
    if (!split) return refuse("the update archive has " + split.error());
    const EntryPath& path = *split;
    if (!top) top = path.top;
    if (path.top != *top) {
      return refuse("the update archive holds more than one top-level entry");
    }
    const auto type = archive_entry_filetype(entry);
    const char* hardlink = archive_entry_hardlink(entry);
    // The destination takes the place of this folder, so its entry is checked but not written or
    // recorded in the plan, and may be absent from the archive.
    if (path.inside.empty()) {
      if (type != AE_IFDIR) {
        return refuse("the update archive's top-level entry is not a folder");
      }
      continue;
    }
    if (hardlink) {
      auto target = split_entry_path(hardlink);
      // The files set holds regular files written earlier, so a target that comes later, is itself
      // a hard link or is a folder is refused as well.
      if (!target || target->top != *top || !files.count(target->inside)) {
        return refuse("the update archive has a hard link to something outside: " + name);
      }
      // The archive names the target with its top-level folder, which is not on disk, so the path
      // is rebuilt below the root.
      archive_entry_set_hardlink(entry, (root / target->inside).c_str());
    } else if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (!target) return refuse("the update archive has a link pointing outside: " + name);
      if (auto added = plan.add_link(path.inside, target); !added) return added;
      archive_entry_set_pathname(entry, (root / path.inside).c_str());
      // Cloned because the reader reuses its entry for the next header. The target text stays as
      // it was.
      links.emplace_back(archive_entry_clone(entry), archive_entry_free);
      continue;
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return refuse("the update archive has a device, FIFO or socket: " + name);
    }
    if (auto added = plan.add_entry(path.inside); !added) return added;
    if (archive_entry_size_is_set(entry)) {
      // The declared size is tested before anything of the entry is written, and a negative one
      // counts as 0. The single-entry limit comes first, so it bounds each step by which the total
      // can grow.
      const auto size =
          static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry)));
      if (size > limits.max_entry_bytes)
        return refuse("the update archive has an oversized entry: " + name);
      if ((total += size) > limits.max_total_bytes) {
        return refuse("the update archive unpacks to more than the size limit");
      }
    }
    archive_entry_set_pathname(entry, (root / path.inside).c_str());
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
      return refuse("the update archive cannot be unpacked: " + archive_error(writer.get()));
    }
    // Hard links have no content of their own to copy; their bytes are those of the target.
    if (type == AE_IFREG && !hardlink) {
      files.insert(path.inside);
      const void* block = nullptr;
      std::size_t length = 0;
      la_int64_t offset = 0;
      std::uint64_t written = 0;
      int read_status;
      while ((read_status = archive_read_data_block(reader.get(), &block, &length, &offset)) ==
             ARCHIVE_OK) {
        // Counts the bytes that really arrive, independently of the declared size. The offset is
        // passed on so that gaps in a sparse file stay in place.
        if ((written += length) > limits.max_entry_bytes) {
          return refuse("the update archive has an oversized entry: " + name);
        }
        if (archive_write_data_block(writer.get(), block, length, offset) != ARCHIVE_OK) {
          return refuse("the update archive cannot be unpacked: " + archive_error(writer.get()));
        }
      }
      // The loop also ends on an error or warning; only the end of the data means a whole file.
      if (read_status != ARCHIVE_EOF) {
        return refuse("the update archive is damaged: " + archive_error(reader.get()));
      }
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
      return refuse("the update archive cannot be unpacked: " + archive_error(writer.get()));
    }
  }
  if (!top) return refuse("the update archive is empty");
  if (auto resolved = plan.check_resolved(); !resolved) return resolved;
  for (const auto& link : links) {
    if (archive_write_header(writer.get(), link.get()) != ARCHIVE_OK ||
        archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
      return refuse("the update archive cannot be unpacked: " + archive_error(writer.get()));
    }
  }
  // Closing applies what the disk writer has put off, such as folder times, so it comes after the
  // links and can still fail.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    return refuse("the update archive cannot be unpacked: " + archive_error(writer.get()));
  }
  return {};
}

}  // namespace vellumdesk
