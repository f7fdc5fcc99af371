/*
 * Runs a small certificate authority out of one directory and issues server certificates from it
 * with OpenSSL. The portal step comes first: it loads or makes the authority, then reuses or
 * replaces the portal's leaf and key, and records the hash of the leaf's public key. The host step
 * reads those files back and issues further leaves for the same key, so it needs the portal step
 * to have run. The files are the only shared state, and each call checks again whether what it
 * finds there can still be used. Failures in OpenSSL or in writing a file that are detected here
 * are thrown as exceptions.
 */
#include "tls/local_authority.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "core/crypto.h"

namespace vellumdesk::tls {
namespace {

namespace fs = std::filesystem;

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

// In seconds, the unit X509_gmtime_adj and time_t count in.
constexpr long kDay = 24 * 60 * 60;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("local certificate: " + what);
}

KeyPtr new_key() {
  KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) fail("cannot generate a key");
  return key;
}

// Writes beside the target and renames at the end, so a reader finds the old file or the new one
// but not half of either. A short write counts as a failure and leaves the target as it was.
void write_file(const fs::path& file, const std::string& data, mode_t mode) {
  const fs::path temp = file.string() + ".tmp";
  // The mode given to open is cut down by the umask and ignored when a temp file is left from an
  // earlier run; the fchmod after it sets the exact mode, which matters for keys at 0600.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) fail("cannot write " + temp.string());
  ::fchmod(fd, mode);
  const bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  ::close(fd);
  if (!ok) fail("cannot write " + temp.string());
  fs::rename(temp, file);
}

// `writer` gets a memory BIO and returns non-zero on success. The text is copied out because
// `data` points into memory that the BIO frees on return.
template <typename Writer>
std::string to_pem(Writer writer) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!writer(bio.get())) fail("cannot encode PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// Null when the file is absent or does not parse. Callers that can make a new certificate treat
// both the same way.
CertPtr read_cert(const fs::path& file) {
  std::unique_ptr<FILE, decltype(&fclose)> in(fopen(file.c_str(), "r"), fclose);
  if (!in) return CertPtr(nullptr, X509_free);
  return CertPtr(PEM_read_X509(in.get(), nullptr, nullptr, nullptr), X509_free);
}

KeyPtr read_key(const fs::path& file) {
  std::unique_ptr<FILE, decltype(&fclose)> in(fopen(file.c_str(), "r"), fclose);
  if (!in) return KeyPtr(nullptr, EVP_PKEY_free);
  return KeyPtr(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
}

// The context tells OpenSSL where to look: "hash" is computed from the key of `cert`, and
// "keyid:always" copies the key identifier of `issuer`. So the public key must be set before this
// is called, and the authority needs its own identifier before it issues leaves.
void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!extension) fail("bad extension " + value);
  // X509_add_ext stores a copy, so the extension made here still has to be freed.
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

CertPtr new_cert(EVP_PKEY* key, const std::string& common_name, long days) {
  CertPtr cert(X509_new(), X509_free);
  // The field counts from zero: 2 means version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  const std::string serial = random_bytes(16);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> number(
      BN_bin2bn(reinterpret_cast<const unsigned char*>(serial.data()), 16, nullptr), BN_free);
  // With the lowest bit set the serial cannot be zero.
  BN_set_bit(number.get(), 0);
  BN_clear_bit(number.get(), 127);  // a positive serial number
  BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert.get()));
  // Starting a day back lets clients with a slow clock accept a fresh certificate. The end is
  // counted from now, so a leaf of 365 days spans 366 in all.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kDay);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * kDay);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("Vellumdesk local"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  return cert;
}

// X509_cmp_time gives 0 on error, and `<= 0` therefore counts an unreadable date as expiring. With
// `days` at 30, a certificate with 29 days left gives true and one with 31 left gives false.
bool expires_within(X509* cert, long days) {
  return X509_cmp_time(X509_get0_notAfter(cert), nullptr) <= 0 || [&] {
    time_t limit = time(nullptr) + days * kDay;
    return X509_cmp_time(X509_get0_notAfter(cert), &limit) <= 0;
  }();
}

// Tries the host itself and one sample name below it, which the `*.host` entry must match. The 4
// is the length of "app.".
bool covers(X509* cert, const std::string& host) {
  return X509_check_host(cert, host.c_str(), host.size(), 0, nullptr) == 1 &&
         X509_check_host(cert, ("app." + host).c_str(), host.size() + 4, 0, nullptr) == 1;
}

// SHA-256 over the DER form of the public key alone, so a new certificate for the same key keeps
// the same hash. i2d_PUBKEY allocates the buffer because `der` starts as null, hence the
// OPENSSL_free.
std::string spki_hash(X509* cert) {
  unsigned char* der = nullptr;
  const int size = i2d_PUBKEY(X509_get0_pubkey(cert), &der);
  if (size <= 0) fail("cannot encode the public key");
  std::string digest(32, '\0');
  EVP_Digest(der, static_cast<std::size_t>(size), reinterpret_cast<unsigned char*>(digest.data()),
             nullptr, EVP_sha256(), nullptr);
  OPENSSL_free(der);
  return base64(digest);
}

// Must come last: the signature covers the names, dates and extensions, and a later change would
// make it invalid.
void sign(X509* cert, EVP_PKEY* key) {
  if (X509_sign(cert, key, EVP_sha256()) <= 0) fail("cannot sign");
}

// Loads the authority from `dir`, or makes a new one when missing or near its end.
std::pair<CertPtr, KeyPtr> ensure_authority(const fs::path& ca_file, const fs::path& ca_key_file) {
  CertPtr cert = read_cert(ca_file);
  KeyPtr key = read_key(ca_key_file);
  // Certificate and key are kept only as a matching pair with more than 60 days left; otherwise
  // both are replaced.
  if (cert && key && X509_check_private_key(cert.get(), key.get()) == 1 &&
      !expires_within(cert.get(), 60)) {
    return {std::move(cert), std::move(key)};
  }
  key = new_key();
  cert = new_cert(key.get(), "Vellumdesk local authority", 3650);
  // The authority signs itself, so its issuer is its own subject.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
  // pathlen:0 lets this authority issue leaves but no further authorities.
  add_extension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
  add_extension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
  sign(cert.get(), key.get());
  // The key is written before the certificate. If the process stops in between, the pair no longer
  // matches, and the next call makes a new one.
  write_file(ca_key_file, to_pem([&](BIO* bio) {
               return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr,
                                               nullptr);
             }),
             0600);
  write_file(ca_file, to_pem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); }), 0644);
  return {std::move(cert), std::move(key)};
}

// A leaf for `key`, issued by the authority, naming `common_name` and the `alt_names` list.
CertPtr issue_leaf(X509* ca_cert, EVP_PKEY* ca_key, EVP_PKEY* key, const std::string& common_name,
                   const std::string& alt_names) {
  CertPtr leaf = new_cert(key, common_name, 365);
  // Has to equal the authority's subject, or still_good() would turn the leaf down at the next
  // call.
  X509_set_issuer_name(leaf.get(), X509_get_subject_name(ca_cert));
  add_extension(leaf.get(), ca_cert, NID_basic_constraints, "critical,CA:FALSE");
  add_extension(leaf.get(), ca_cert, NID_key_usage, "critical,digitalSignature");
  add_extension(leaf.get(), ca_cert, NID_ext_key_usage, "serverAuth");
  // Ties the leaf to the authority's key. A replaced authority has the same name but another key
  // identifier, so X509_check_issued rejects the old leaves and they are issued again.
  add_extension(leaf.get(), ca_cert, NID_authority_key_identifier, "keyid:always");
  add_extension(leaf.get(), ca_cert, NID_subject_alt_name, alt_names);
  sign(leaf.get(), ca_key);
  return leaf;
}

// Accepts missing files as null pointers and answers false for them. The 30 days mean that a leaf
// is replaced by the first call in its last month.
bool still_good(X509* ca_cert, X509* leaf, EVP_PKEY* leaf_key) {
  return leaf && leaf_key && X509_check_private_key(leaf, leaf_key) == 1 &&
         X509_check_issued(ca_cert, leaf) == X509_V_OK && !expires_within(leaf, 30);
}

void write_cert(const fs::path& file, X509* cert) {
  write_file(file, to_pem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert); }), 0644);
}

// Host names as DNS knows them; anything else never becomes part of a file name or certificate.
bool plain_host_name(const std::string& host) {
  // 253 is the longest a DNS name can be in text form.
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
  if (host.find("..") != std::string::npos) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    // Keeping out '/' holds the name inside `hosts/`, and keeping out ',' stops it from adding
    // entries to the alternative name list. "docs.example" passes; "Docs.example" and "a,DNS:b" do
    // not.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
}

}  // namespace

// A new leaf always comes with a new key, which also changes the hash. The certificates in
// `hosts/` then no longer match the key and are replaced when next asked for.
LocalCertificate ensure_local_certificate(const fs::path& dir, const std::string& host) {
  fs::create_directories(dir);
  // Replaces whatever mode the directory had, so that only the owner can enter it.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  LocalCertificate out{dir / "ca.pem", dir / "server.pem", dir / "server-key.pem", {}};

  auto [ca_cert, ca_key] = ensure_authority(out.ca_file, dir / "ca-key.pem");
  CertPtr leaf = read_cert(out.cert_file);
  KeyPtr leaf_key = read_key(out.key_file);
  if (!still_good(ca_cert.get(), leaf.get(), leaf_key.get()) || !covers(leaf.get(), host)) {
    leaf_key = new_key();
    leaf = issue_leaf(ca_cert.get(), ca_key.get(), leaf_key.get(), host,
                      "DNS:" + host + ",DNS:*." + host + ",DNS:localhost,IP:127.0.0.1,IP:::1");
    write_file(out.key_file, to_pem([&](BIO* bio) {
                 return PEM_write_bio_PrivateKey(bio, leaf_key.get(), nullptr, nullptr, 0, nullptr,
                                                 nullptr);
               }),
               0600);
    write_cert(out.cert_file, leaf.get());
  }
  // Worked out on every call, reused leaf or not, so server.spki is brought back in line if it was
  // lost or changed.
  out.spki_sha256_base64 = spki_hash(leaf.get());
  write_file(dir / "server.spki", out.spki_sha256_base64 + "\n", 0644);
  return out;
}

// Reads the authority and the portal key from disk and throws when one of them is absent, since it
// does not make them itself.
std::optional<HostCertificate> ensure_host_certificate(const LocalCertificate& local,
                                                       const std::string& host) {
  if (!plain_host_name(host)) return std::nullopt;
  const fs::path dir = local.cert_file.parent_path() / "hosts";
  fs::create_directories(dir);
  HostCertificate out{dir / (host + ".pem"), local.key_file};

  CertPtr ca_cert = read_cert(local.ca_file);
  KeyPtr ca_key = read_key(local.cert_file.parent_path() / "ca-key.pem");
  KeyPtr key = read_key(local.key_file);
  if (!ca_cert || !ca_key || !key) fail("the local authority is missing");
  CertPtr leaf = read_cert(out.cert_file);
  // Checked against the portal's key, so a host leaf made for an earlier key fails here even when
  // its dates are still good.
  const bool reusable = still_good(ca_cert.get(), leaf.get(), key.get()) &&
                        X509_check_host(leaf.get(), host.c_str(), host.size(), 0, nullptr) == 1;
  if (!reusable) {
    leaf = issue_leaf(ca_cert.get(), ca_key.get(), key.get(), host, "DNS:" + host);
    write_cert(out.cert_file, leaf.get());
  }
  return out;
}

}  // namespace vellumdesk::tls
