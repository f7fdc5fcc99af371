#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vellumdesk::storage {

// Bytes on disk, addressed by storage keys. An upload is written to a private temporary file
// and renamed to `incoming/<key>` only when it arrived whole; a confirmed upload is renamed
// again to `objects/<key>`. Nothing half-written ever carries a key's name.
class BlobStore {
 public:
  explicit BlobStore(std::filesystem::path root);

  // Keys are 32 lowercase hexadecimal digits, so that no key can name another path.
  static bool is_valid_key(const std::string& key);
  static std::string new_key();

  // One transfer into `incoming/`. Destroyed before commit(), it leaves nothing behind.
  class Upload {
   public:
    Upload(std::filesystem::path temporary, std::filesystem::path final_path);
    ~Upload();
    Upload(Upload&& other) noexcept;
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    Upload& operator=(Upload&&) = delete;

    bool write(const char* data, std::size_t size);
    std::uint64_t written() const { return written_; }
    // Flushes the bytes to disk and gives them the key's name; false on a disk failure.
    bool commit();

   private:
    int fd_ = -1;
    std::filesystem::path temporary_;
    std::filesystem::path final_path_;
    std::uint64_t written_ = 0;
    bool committed_ = false;
  };
  Upload begin_upload(const std::string& key) const;

  // Size of the bytes that arrived whole and wait for confirmation.
  std::optional<std::uint64_t> incoming_size(const std::string& key) const;
  // Moves arrived bytes to their confirmed place; and back, when the confirmation fails.
  bool publish(const std::string& key) const;
  void unpublish(const std::string& key) const;
  void discard_incoming(const std::string& key) const;
  void remove(const std::string& key) const;
  // Removes temporary files of transfers older than `max_age_seconds` (a crash leaves them).
  void sweep_temporaries(std::int64_t max_age_seconds) const;

  std::filesystem::path object_path(const std::string& key) const;

 private:
  std::filesystem::path incoming_path(const std::string& key) const;

  std::filesystem::path objects_;
  std::filesystem::path incoming_;
};

}  // namespace vellumdesk::storage
