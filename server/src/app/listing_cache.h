#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "store/files.h"

namespace vellumdesk {

// Folder listings as written text, so that a folder read again and again is written once.
// Each listing is stamped with its organisation's change count (store/listing_changes) read
// before its rows were; it is served only while the count is still the same. A listing differs
// by what its viewer may see, so staff and client users never share one. The least recently
// used listings go once the whole exceeds the capacity.
class ListingCache {
 public:
  struct Key {
    std::string organization_id;
    std::string folder_id;
    files::Viewer viewer;
    auto operator<=>(const Key&) const = default;
  };
  using Text = std::shared_ptr<const std::string>;
  struct Listing {
    Text text;
    Text gzipped;  // made the first time a caller takes gzip
  };

  explicit ListingCache(std::size_t capacity_bytes) : capacity_bytes_(capacity_bytes) {}

  // The listing kept under `key` at `changes`, or else the one `write` gives, kept for the next
  // caller; with its gzip form when `with_gzip`. Writing and compressing run outside the lock.
  Listing find_or_write(const Key& key, std::int64_t changes, bool with_gzip,
                        const std::function<std::string()>& write);

  std::size_t size_bytes() const;

 private:
  struct Entry {
    std::int64_t changes;
    Listing listing;
    std::list<Key>::iterator use;
  };

  void keep(const Key& key, std::int64_t changes, const Listing& listing);
  void drop(std::map<Key, Entry>::iterator entry);
  static std::size_t bytes_of(const Listing& listing);

  const std::size_t capacity_bytes_;
  mutable std::mutex mutex_;
  std::map<Key, Entry> entries_;
  std::list<Key> uses_;  // most recent first
  std::size_t size_bytes_ = 0;
};

}  // namespace vellumdesk
