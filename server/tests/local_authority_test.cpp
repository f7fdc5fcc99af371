/*
 * Runs ensure_local_certificate against a scratch directory and checks the files it leaves with
 * OpenSSL: whether the leaf chains to the authority, which hosts it covers, and when another run
 * keeps or replaces it. The fixture starts each test without that directory, so the first call
 * makes everything and later calls in the same test meet what it left behind.
 */
#include "tls/local_authority.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace vellumdesk::tls {
namespace {

namespace fs = std::filesystem;

// The caller owns the result and must release it with X509_free.
X509* load(const fs::path& file) {
  FILE* in = fopen(file.c_str(), "r");
  X509* cert = PEM_read_X509(in, nullptr, nullptr, nullptr);
  fclose(in);
  return cert;
}

bool verifies(const LocalCertificate& local) {
  X509* ca = load(local.ca_file);
  X509* leaf = load(local.cert_file);
  // A new store trusts nothing, so the authority's file added next is the only anchor the leaf can
  // chain to.
  X509_STORE* store = X509_STORE_new();
  X509_STORE_add_cert(store, ca);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, leaf, nullptr);
  const bool ok = X509_verify_cert(ctx) == 1;
  // The context refers to the store and the leaf, so it goes before them. The store holds its own
  // reference to the authority, which is why ca is freed separately.
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(store);
  X509_free(leaf);
  X509_free(ca);
  return ok;
}

bool covers(const fs::path& file, const std::string& host) {
  X509* cert = load(file);
  // X509_check_host answers 1 for a match, 0 for none and a negative number for an error, so
  // comparing with 1 counts errors as not covered.
  const bool ok = X509_check_host(cert, host.c_str(), host.size(), 0, nullptr) == 1;
  X509_free(cert);
  return ok;
}

class LocalAuthorityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directories.
    dir_ = fs::temp_directory_path() / ("vellumdesk-tls-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(LocalAuthorityTest, MakesAChainForTheDomainAndItsSubdomainsWithAPrivateKey) {
  const auto local = ensure_local_certificate(dir_, "vellumdesk.localhost");
  EXPECT_TRUE(verifies(local));
  for (const char* host : {"vellumdesk.localhost", "app.vellumdesk.localhost",
                           "studio-north.vellumdesk.localhost", "localhost"}) {
    EXPECT_TRUE(covers(local.cert_file, host)) << host;
  }
  // A wildcard stands for a single label, so two labels below the domain are not covered.
  EXPECT_FALSE(covers(local.cert_file, "a.b.vellumdesk.localhost"));
  EXPECT_FALSE(covers(local.cert_file, "example.com"));
  struct stat info {};
  ASSERT_EQ(::stat(local.key_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  std::ifstream spki(dir_ / "server.spki");
  std::string written;
  spki >> written;
  EXPECT_EQ(written, local.spki_sha256_base64);
  // A SHA-256 digest has 32 bytes, and base64 turns each started group of three into four
  // characters: 11 groups give 44.
  EXPECT_EQ(written.size(), 44u);
}

TEST_F(LocalAuthorityTest, ReusesTheCertificateUntilTheDomainChanges) {
  const auto first = ensure_local_certificate(dir_, "vellumdesk.localhost");
  const auto again = ensure_local_certificate(dir_, "vellumdesk.localhost");
  // An equal hash of the public key shows that the key was kept, not merely that a valid
  // certificate exists.
  EXPECT_EQ(first.spki_sha256_base64, again.spki_sha256_base64);

  const auto moved = ensure_local_certificate(dir_, "portal.localhost");
  EXPECT_NE(moved.spki_sha256_base64, first.spki_sha256_base64);
  EXPECT_TRUE(covers(moved.cert_file, "app.portal.localhost"));
  EXPECT_TRUE(verifies(moved)) << "the authority stays and signs the new leaf";
}

TEST_F(LocalAuthorityTest, ReplacesAnUnreadableLeaf) {
  const auto first = ensure_local_certificate(dir_, "vellumdesk.localhost");
  // Opening truncates the file, and the temporary stream closes at the end of the statement, so
  // the damage is on disk before the next call.
  std::ofstream(first.cert_file) << "garbage";
  const auto repaired = ensure_local_certificate(dir_, "vellumdesk.localhost");
  EXPECT_TRUE(verifies(repaired));
}

}  // namespace
}  // namespace vellumdesk::tls
