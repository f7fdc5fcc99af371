/*
 * Replaces the installed application with an update from an archive that its caller supplies,
 * after checking version and signature. The archive is first copied into a staging folder, and
 * from then on verification and unpacking read that copy, so later changes to the original have no
 * effect. Each step returns a refusal with its reason and stops the rest, and the installed
 * application is swapped last. Two helpers serve the side that starts the installation: one builds
 * the command line, the other checks who may change the helper program.
 */
#include "privileged_install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "application_replace.hpp"
#include "minisign.hpp"
#include "release_signature.hpp"

namespace vellumdesk {

namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it on every way out, early refusals included. A failed open may
// be stored as -1. Copying is deleted because two owners would close the same number twice.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Copies the person's archive into `copy`: a regular file, opened without following a link,
// read once, at most `limit` bytes.
[[nodiscard]] Outcome<void> copy_archive(const fs::path& from, const fs::path& copy,
                                         std::uint64_t limit) {
  // O_NONBLOCK keeps the open from hanging on a pipe without a writer. The type is then checked
  // with fstat on the open descriptor, so the check and the reading concern the same file even if
  // the path is changed in between.
  FileHandle in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (in.get() < 0 || fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return refuse("cannot read the update archive " + from.string());
  }
  // O_EXCL insists on a new file, so nothing already at that path is written to.
  FileHandle out(open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0)
    return refuse("cannot copy the update archive: " + std::string(strerror(errno)));
  std::array<char, 1 << 16> buffer;
  std::uint64_t copied = 0;
  while (true) {
    const ssize_t count = read(in.get(), buffer.data(), buffer.size());
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return refuse("cannot read the update archive " + from.string());
    }
    // Counts what was really read, since a file may grow after fstat. With a limit of 70000, a
    // first piece of 65536 passes and a second full one makes 131072 and is refused before it is
    // written. Exactly the limit is allowed.
    if ((copied += static_cast<std::uint64_t>(count)) > limit) {
      return refuse("the update archive is larger than " + std::to_string(limit) + " bytes");
    }
    // write may take less than it is given: after 40000 of 65536 bytes the next turn sends the
    // other 25536. A result of 0 counts as failure, or the loop might never end.
    for (ssize_t done = 0; done < count;) {
      const ssize_t wrote =
          write(out.get(), buffer.data() + done, static_cast<size_t>(count - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0)
        return refuse("cannot copy the update archive: " + std::string(strerror(errno)));
      done += wrote;
    }
  }
  // Brings delayed write errors to light here, since the result of close is not looked at.
  if (fsync(out.get()) != 0)
    return refuse("cannot copy the update archive: " + std::string(strerror(errno)));
  return {};
}

[[nodiscard]] Outcome<void> check_owner(const fs::path& path, uid_t owner) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return refuse(path.string() + " cannot be examined");
  // Mode 0755 passes and 0775 does not. lstat looks at a link itself, not at its target.
  if (info.st_uid != owner || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return refuse(path.string() + " may be changed by someone other than its owner");
  }
  return {};
}

}  // namespace

Outcome<void> install_protected_copy(const ProtectedInstall& request) {
  const auto key = parse_minisign_public_key(request.public_key);
  if (!key) return refuse("the configured update key is not usable: " + key.error());
  const auto signature = parse_minisign_signature(request.signature);
  if (!signature) return refuse(std::string(kBadSignature) + signature.error());
  const auto version = SemanticVersion::parse(request.version);
  if (!version)
    return refuse("the offered version " + request.version + " is not a semantic version");
  // An equal version is refused too. An older release also has a good signature, so the signature
  // alone would not prevent a step back.
  if (!(*version > request.current)) {
    return refuse("version " + version->to_string() + " is not newer than the installed " +
                  request.current.to_string());
  }

  recover_interrupted_update(request.installed);
  std::error_code error;
  auto staging = make_staging_dir(request.installed, error);
  if (!staging)
    return refuse("cannot make a folder beside " + request.installed.string() + ": " +
                  error.message());
  const fs::path copy = staging->path() / "update.tar.gz";
  if (auto copied = copy_archive(request.archive, copy, request.max_archive_bytes); !copied) {
    return copied;
  }
  // Must be given the copy, not request.archive, which can still change while this runs.
  if (auto verified = verify_release(*key, *signature, copy, *version); !verified) {
    return verified;
  }
  // An optional hook at the point where the archive has been verified but not yet unpacked.
  if (request.after_verification) request.after_verification();

  const fs::path unpacked = staging->path() / "app";
  fs::create_directory(unpacked, error);
  if (error) return refuse("cannot unpack the update: " + error.message());
  if (auto unpacking = unpack_update_archive(copy, unpacked, request.limits); !unpacking) {
    return unpacking;
  }
  fs::permissions(unpacked, fs::perms(0755), error);
  const ReplaceOutcome outcome = replace_application(unpacked, request.installed);
  if (outcome.status != ReplaceStatus::replaced) {
    return refuse(std::string(kReplaceFailed) + ": " + outcome.detail);
  }
  return {};
}

// One element per argument, with no quoting for a shell. The public key, the installed path and
// the limits are not among them.
std::vector<std::string> privileged_install_command(const std::string& elevator,
                                                    const fs::path& helper, const fs::path& archive,
                                                    const std::string& signature,
                                                    const std::string& version) {
  return {elevator, helper.string(), archive.string(), signature, version};
}

Outcome<void> check_protected_helper(const fs::path& helper, uid_t owner) {
  struct stat info {};
  if (lstat(helper.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return refuse("the update helper " + helper.string() + " is missing");
  }
  if (auto owned = check_owner(helper, owner); !owned) return owned;
  // The folder matters as much as the file: whoever may write to it could put another program in
  // the helper's place.
  return check_owner(helper.parent_path(), owner);
}

}  // namespace vellumdesk
