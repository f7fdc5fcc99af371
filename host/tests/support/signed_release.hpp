#pragma once

#include <sodium.h>

#include <filesystem>
#include <string>

#include "scratch_dir.hpp"

namespace vellumdesk::testing {

inline std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
  return out;
}

// A minisign key pair made by Debian's minisign: `<stem>.pub` and `<stem>.key`.
inline std::string make_key(const std::filesystem::path& stem) {
  run_or_throw("minisign -G -W -q -p '" + stem.string() + ".pub' -s '" + stem.string() +
               ".key' >/dev/null");
  return base64(read_file(stem.string() + ".pub"));  // the compiled-in form
}

// An update archive `archive` whose application folder holds `program` and the marker,
// signed with `key` (a secret key file) for `version`; answers the signature in the
// manifest's form.
inline std::string make_release(const std::filesystem::path& archive, const std::string& program,
                                const std::filesystem::path& key, const std::string& version) {
  const ScratchDir stage;
  write_file(stage / "Vellumdesk/vellumdesk-desktop", program);
  write_file(stage / "Vellumdesk/.vellumdesk-app", "");
  run_or_throw("tar -czf '" + archive.string() + "' -C '" + stage.path().string() +
               "' Vellumdesk && minisign -S -q -s '" + key.string() + "' -m '" + archive.string() +
               "' -t 'vellumdesk-desktop " + version + "'");
  return base64(read_file(archive.string() + ".minisig"));
}

}  // namespace vellumdesk::testing
