/*
 * Keeps each key's bytes as a plain file under one root and moves it between two directories by
 * renaming. begin_upload opens an Upload on a random temporary name, the caller feeds it through
 * write, and commit gives it the key's name in `incoming`; publish then moves it to `objects`, and
 * unpublish takes it back. BlobStore holds nothing but the two paths, so the directories
 * themselves record how far a key has come. Paths are built from the key as given, so is_valid_key
 * has to come first for a key from outside.
 */
#include "object_storage/blob_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "core/crypto.h"

namespace vellumdesk::storage {
namespace {

namespace fs = std::filesystem;

// sweep_temporaries compares this with extension(), which starts at the last dot. A file that
// arrived whole has a bare hexadecimal name without extension, so the sweep passes it over.
constexpr const char* kTemporarySuffix = ".part";

}  // namespace

BlobStore::BlobStore(fs::path root) : objects_(root / "objects"), incoming_(root / "incoming") {
  fs::create_directories(objects_);
  fs::create_directories(incoming_);
}

bool BlobStore::is_valid_key(const std::string& key) {
  if (key.size() != 32) return false;
  for (const char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string BlobStore::new_key() { return random_id(); }

fs::path BlobStore::object_path(const std::string& key) const { return objects_ / key; }
fs::path BlobStore::incoming_path(const std::string& key) const { return incoming_ / key; }

BlobStore::Upload::Upload(fs::path temporary, fs::path final_path)
    : temporary_(std::move(temporary)), final_path_(std::move(final_path)) {
  // O_EXCL fails on an existing name, so two transfers can never write into one file.
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot store upload");
}

BlobStore::Upload::Upload(Upload&& other) noexcept
    : fd_(other.fd_),
      temporary_(std::move(other.temporary_)),
      final_path_(std::move(other.final_path_)),
      written_(other.written_),
      committed_(other.committed_) {
  // The moved-from object must do nothing when destroyed: -1 prevents a second close, and the
  // committed mark keeps it from deleting the temporary file that now belongs to the new object.
  other.fd_ = -1;
  other.committed_ = true;
}

BlobStore::Upload::~Upload() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
  }
}

bool BlobStore::Upload::write(const char* data, std::size_t size) {
  while (size > 0) {
    // The system may take fewer bytes than offered: if 60 of 100 are written, the next turn offers
    // the remaining 40. After a failure written_ still counts what went through.
    const ssize_t done = ::write(fd_, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
    written_ += static_cast<std::uint64_t>(done);
  }
  return true;
}

bool BlobStore::Upload::commit() {
  // Syncing comes before the rename so that the key's name never stands on bytes that are not yet
  // flushed. On any failure committed_ stays false and the destructor removes the temporary file.
  if (::fsync(fd_) != 0) return false;
  ::close(fd_);
  fd_ = -1;
  std::error_code error;
  fs::rename(temporary_, final_path_, error);
  if (error) return false;
  committed_ = true;
  return true;
}

BlobStore::Upload BlobStore::begin_upload(const std::string& key) const {
  // The random part lets several transfers for one key run side by side; the last to commit
  // replaces the file of the earlier one.
  return Upload(incoming_ / (key + "." + random_id() + kTemporarySuffix), incoming_path(key));
}

std::optional<std::uint64_t> BlobStore::incoming_size(const std::string& key) const {
  std::error_code error;
  const auto size = fs::file_size(incoming_path(key), error);
  if (error) return std::nullopt;
  return size;
}

bool BlobStore::publish(const std::string& key) const {
  std::error_code error;
  fs::rename(incoming_path(key), object_path(key), error);
  return !error;
}

void BlobStore::unpublish(const std::string& key) const {
  std::error_code ignored;
  fs::rename(object_path(key), incoming_path(key), ignored);
}

void BlobStore::discard_incoming(const std::string& key) const {
  std::error_code ignored;
  fs::remove(incoming_path(key), ignored);
}

void BlobStore::remove(const std::string& key) const {
  std::error_code ignored;
  fs::remove(object_path(key), ignored);
}

void BlobStore::sweep_temporaries(std::int64_t max_age_seconds) const {
  const auto cutoff = fs::file_time_type::clock::now() - std::chrono::seconds(max_age_seconds);
  std::error_code error;
  // If the directory cannot be opened the iterator equals the end and the loop does not run. Age
  // counts from the last write, not from the start of the transfer.
  for (const auto& entry : fs::directory_iterator(incoming_, error)) {
    if (entry.path().extension() != kTemporarySuffix) continue;
    std::error_code ignored;
    if (fs::last_write_time(entry.path(), ignored) < cutoff) fs::remove(entry.path(), ignored);
  }
}

}  // namespace vellumdesk::storage
