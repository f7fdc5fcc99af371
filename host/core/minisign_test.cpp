/*
 * Checks key and signature parsing and verification against files produced by the real minisign
 * command line tool, so that tool must be installed where the tests run. The suite setup makes two
 * key pairs, two archives and three signatures once in a scratch folder, and the tests read them
 * back from there. Tests alter strings they have read, not the files on disk, so they do not
 * depend on the order they run in. Since the parsers take the base64 text of a whole file, file
 * contents pass through the base64 helper first.
 */
#include "minisign.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include "../tests/support/scratch_dir.hpp"

namespace vellumdesk {
namespace {

using testing::read_file;
using testing::run_or_throw;
using testing::ScratchDir;
using testing::write_file;

// The encoded length from libsodium counts the terminating NUL, which pop_back drops again. Three
// bytes give a buffer of 5, of which 4 characters remain.
std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();
  return out;
}

// Keys and signatures made by Debian's minisign, as the release script makes them.
class MinisignFixture : public ::testing::Test {
 protected:
  // Runs once for the whole suite, because every key and signature costs a child process.
  // sodium_init answers 1 when the library was already initialised, so anything from 0 up is
  // success.
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    dir_ = new ScratchDir;
    const auto& d = *dir_;
    for (const char* name : {"release", "other"}) {
      // -W makes a key without a password; otherwise minisign would stop to ask for one.
      run_or_throw("minisign -G -W -q -p '" + (d / name).string() + ".pub' -s '" +
                   (d / name).string() + ".key' >/dev/null");
    }
    // The length is given because the text holds a NUL: 14 characters and 3 binary bytes make 17,
    // while a plain literal would end after 14.
    write_file(d / "app.tar.gz", std::string("archive bytes \x00\x01\x02", 17));
    write_file(d / "legacy.tar.gz", "legacy archive");
    run_or_throw("minisign -S -q -s '" + (d / "release.key").string() + "' -m '" +
                 (d / "app.tar.gz").string() + "' -t 'vellumdesk 0.14.0'");
    // -l asks for the legacy form, which signs the bytes themselves, so both branches of
    // verification get a genuine signature.
    run_or_throw("minisign -S -l -q -s '" + (d / "release.key").string() + "' -m '" +
                 (d / "legacy.tar.gz").string() + "' -t 'vellumdesk legacy'");
    // The copy has the same bytes as app.tar.gz, so its signature differs from the good one by the
    // key and not by the content.
    run_or_throw("cp '" + (d / "app.tar.gz").string() + "' '" + (d / "other.tar.gz").string() +
                 "' && minisign -S -q -s '" + (d / "other.key").string() + "' -m '" +
                 (d / "other.tar.gz").string() + "' -t 'vellumdesk 0.14.0'");
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::string file(const std::string& name) { return read_file(*dir_ / name); }
  static MinisignPublicKey release_key() {
    return parse_minisign_public_key(base64(file("release.pub"))).value();
  }

  static ScratchDir* dir_;
};

ScratchDir* MinisignFixture::dir_ = nullptr;

// The 152 follows from the file's layout: a comment line of 55 characters with a 16-digit id, a
// key line of 56 (2 + 8 + 32 = 42 bytes in base64) and two newlines make 113 bytes, and 38 groups
// of three become 152 characters. A change of the layout shows up here first.
TEST_F(MinisignFixture, ThePublicKeyIsCompiledInAsThe152CharacterForm) {
  const std::string compiled_in = base64(file("release.pub"));
  EXPECT_EQ(compiled_in.size(), 152u);
  auto from_form = parse_minisign_public_key(compiled_in);
  auto from_file = parse_minisign_key_file(file("release.pub"));
  ASSERT_TRUE(from_form.has_value());
  EXPECT_EQ(from_form->key, from_file.value().key);
  // minisign names the key by its id in the comment line, as a number without leading zeros.
  const std::string comment = file("release.pub").substr(0, file("release.pub").find('\n'));
  // The id is the last word of the comment line, so everything after the last space is taken.
  const std::string printed = comment.substr(comment.rfind(' ') + 1);
  const auto& key_id = from_form->key_id;
  EXPECT_EQ(std::stoull(printed, nullptr, 16), key_id_number(key_id)) << comment;
  EXPECT_EQ(hex_key_id(key_id), printed);

  // The second entry is valid base64 outside, but its key line of four characters holds at most
  // three bytes instead of 42, so the inner layer has to refuse it.
  for (const std::string& bad : {std::string("not base64!"), base64("untrusted comment: x\nRWQ=\n"),
                                 base64("hello"), std::string("")}) {
    EXPECT_FALSE(parse_minisign_public_key(bad).has_value()) << bad;
  }
}

// Key ids whose first digits are zero print shorter, as minisign prints them.
TEST_F(MinisignFixture, NamesKeyIdsAsMinisignPrintsThem) {
  const struct {
    std::uint64_t id;
    const char* printed;
  } cases[] = {
      {0xF123456789ABCDEFull, "F123456789ABCDEF"},
      {0x0123456789ABCDEFull, "123456789ABCDEF"},
      {0x00000000000000ABull, "AB"},
      {0, "0"},
  };
  // A genuine signature of the release key, used to provoke the message that names both key ids.
  const auto signature = parse_minisign_signature(base64(file("app.tar.gz.minisig"))).value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    std::string key_line = "Ed";
    // Writes the id lowest byte first, as key_id_number reads it: 0x0123456789ABCDEF starts with
    // 0xEF and ends with 0x01. The shift binds tighter than the mask, so each step yields one
    // byte.
    for (int byte = 0; byte < 8; ++byte) key_line += static_cast<char>(c.id >> (8 * byte) & 0xFF);
    // The key bytes are filler. The ids already differ, and the expected error shows that this is
    // reported rather than a failed signature.
    key_line += std::string(32, '\x01');
    const std::string key_file = "untrusted comment: minisign public key " +
                                 std::string(c.printed) + "\n" + base64(key_line) + "\n";
    auto key = parse_minisign_public_key(base64(key_file));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key_id_number(key->key_id), c.id);
    EXPECT_EQ(hex_key_id(key->key_id), c.printed);
    auto verified = verify_minisign(*key, signature, "data");
    ASSERT_FALSE(verified);
    EXPECT_EQ(verified.error(), "the signature was made with another key (key id " +
                                    hex_key_id(signature.key_id) + ", expected " + c.printed + ")");
  }
}

TEST_F(MinisignFixture, VerifiesOnlyUntamperedFilesSignedByTheReleaseKey) {
  const std::string good = file("app.tar.gz.minisig");
  std::string tampered_comment = good;
  // Both comments are 17 characters long, so nothing else in the file moves. The signature of the
  // archive stays good and just the global signature over the comment can fail.
  tampered_comment.replace(tampered_comment.find("vellumdesk 0.14.0"), 17, "vellumdesk 9.99.9");
  std::string tampered_archive = file("app.tar.gz");
  // Flips one bit of the last byte, 0x02 to 0x03, and keeps the length.
  tampered_archive.back() ^= 1;

  const struct {
    const char* name;
    std::string signature_file;
    std::string data;
    std::string error;  // empty: verifies
  } cases[] = {
      {"good, prehashed", good, file("app.tar.gz"), ""},
      {"good, legacy", file("legacy.tar.gz.minisig"), file("legacy.tar.gz"), ""},
      {"another key", file("other.tar.gz.minisig"), file("app.tar.gz"),
       "the signature was made with another key"},
      {"tampered archive", good, tampered_archive, "the signature does not match the file"},
      {"tampered trusted comment", tampered_comment, file("app.tar.gz"),
       "the signature's trusted comment was altered"},
      {"legacy signature of other bytes", file("legacy.tar.gz.minisig"), file("app.tar.gz"),
       "the signature does not match the file"},
  };
  const MinisignPublicKey key = release_key();
  for (const auto& c : cases) {
    auto signature = parse_minisign_signature(base64(c.signature_file));
    ASSERT_TRUE(signature.has_value()) << c.name;
    auto verified = verify_minisign(key, *signature, c.data);
    if (c.error.empty()) {
      EXPECT_TRUE(verified) << c.name << ": " << verified.error();
    } else {
      ASSERT_FALSE(verified) << c.name;
      // Compares the beginning only, because the message about another key goes on with the two
      // ids, which are new in every run.
      EXPECT_EQ(verified.error().substr(0, c.error.size()), c.error) << c.name;
    }
  }
  // compare gives 0 for equal texts, so EXPECT_FALSE passes when the comment was read back
  // exactly.
  EXPECT_FALSE(
      parse_minisign_signature(base64(good)).value().trusted_comment.compare("vellumdesk 0.14.0"));
}

TEST_F(MinisignFixture, RefusesSignaturesThatAreNotMinisignBase64) {
  const std::string good = file("app.tar.gz.minisig");
  std::string broken_line = good;
  // Hits the fifth character of the signature line. The whole file is encoded afterwards, so the
  // outer base64 is valid and the fault sits in the inner one.
  broken_line[good.find('\n') + 5] = '*';
  // Each entry gets past the checks before the one it aims at. The unknown algorithm, for example,
  // comes with 2 + 72 = 74 bytes, the right length, while "EDshort" has a known algorithm but only
  // 7 bytes.
  const struct {
    const char* name;
    std::string encoded;
    const char* error;
  } cases[] = {
      {"not base64", "%%%", "the signature is not valid base64"},
      {"base64 with a bad character inside", base64(good).insert(20, "!"),
       "the signature is not valid base64"},
      {"a signature line that is not base64", base64(broken_line),
       "the signature is not valid base64"},
      {"two lines only", base64("untrusted comment: a\nRWQ=\n"),
       "the signature is not in minisign's form"},
      {"empty", "", "the signature is not in minisign's form"},
      {"short signature",
       base64("untrusted comment: a\n" + base64("EDshort") + "\ntrusted comment: b\n" +
              base64(std::string(64, 'x')) + "\n"),
       "the signature has the wrong length"},
      {"unknown algorithm",
       base64("untrusted comment: a\n" + base64("XX" + std::string(72, 'k')) +
              "\ntrusted comment: b\n" + base64(std::string(64, 'x')) + "\n"),
       "the signature uses an unknown algorithm"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_minisign_signature(c.encoded);
    ASSERT_FALSE(parsed.has_value()) << c.name;
    EXPECT_EQ(parsed.error(), c.error) << c.name;
  }
}

TEST_F(MinisignFixture, VerifiesFilesOnDiskInBothForms) {
  const MinisignPublicKey key = release_key();
  for (const char* name : {"app.tar.gz", "legacy.tar.gz"}) {
    auto signature = parse_minisign_signature(base64(file(std::string(name) + ".minisig"))).value();
    EXPECT_TRUE(verify_minisign_file(key, signature, *dir_ / name)) << name;
    // A file that cannot be opened has to come back as a refusal, not as an exception.
    EXPECT_FALSE(verify_minisign_file(key, signature, *dir_ / "missing")) << name;
  }
  // The key matches here, so the refusal must come from the content of the other archive.
  auto prehashed = parse_minisign_signature(base64(file("app.tar.gz.minisig"))).value();
  EXPECT_FALSE(verify_minisign_file(key, prehashed, *dir_ / "legacy.tar.gz"));
}

}  // namespace
}  // namespace vellumdesk
