/*
 * Serves folder listings from memory, bounded by total bytes and ordered by last use. A lookup
 * takes the lock briefly, writes or compresses without it, then takes it again to store the
 * result. The map, the use list and the byte total describe the same entries, so they change
 * together under the mutex.
 */
#include "app/listing_cache.h"

#include "app/json/gzip.h"

namespace vellumdesk {

ListingCache::Listing ListingCache::find_or_write(const Key& key, std::int64_t changes,
                                                  bool with_gzip,
                                                  const std::function<std::string()>& write) {
  Listing listing;
  {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found != entries_.end() && found->second.changes == changes) {
      // Splicing moves the node without invalidating the iterator that the entry holds.
      uses_.splice(uses_.begin(), uses_, found->second.use);
      listing = found->second.listing;
      // A hit that lacks its gzip form falls through with the text already set, so only the
      // compression is done.
      if (!with_gzip || listing.gzipped) return listing;
    }
  }
  if (!listing.text) listing.text = std::make_shared<const std::string>(write());
  if (with_gzip) listing.gzipped = std::make_shared<const std::string>(gzip(*listing.text));
  keep(key, changes, listing);
  return listing;
}

std::size_t ListingCache::size_bytes() const {
  const std::lock_guard lock(mutex_);
  return size_bytes_;
}

std::size_t ListingCache::bytes_of(const Listing& listing) {
  return listing.text->size() + (listing.gzipped ? listing.gzipped->size() : 0);
}

void ListingCache::keep(const Key& key, std::int64_t changes, const Listing& listing) {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found != entries_.end()) {
    // A request that read an older count may finish after one that read a newer count.
    if (found->second.changes > changes) return;
    drop(found);
  }
  const auto bytes = bytes_of(listing);
  // A listing larger than the whole cache is returned but not kept. Any other fits alone, so
  // evicting from the back stops before reaching the new entry.
  if (bytes > capacity_bytes_) return;
  uses_.push_front(key);
  size_bytes_ += bytes;
  entries_.emplace(key, Entry{changes, listing, uses_.begin()});
  while (size_bytes_ > capacity_bytes_) drop(entries_.find(uses_.back()));
}

void ListingCache::drop(std::map<Key, Entry>::iterator entry) {
  size_bytes_ -= bytes_of(entry->second.listing);
  // The use node goes first, because its iterator lives in the map entry erased next.
  uses_.erase(entry->second.use);
  entries_.erase(entry);
}

}  // namespace vellumdesk
