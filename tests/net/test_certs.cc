/*
 * Builds P-256 keys and X.509 certificates in memory with OpenSSL and returns them as PEM text.
 * The two public functions make the keys, have MakeCert fill in and sign each certificate, and
 * then encode the results. OpenSSL objects are held in unique_ptrs, and a failed check throws
 * std::runtime_error. The order inside MakeCert matters: the key must be set before the extensions
 * that read it, and signing comes last.
 */
#include "tests/net/test_certs.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace net_test {
namespace {

// One deleter serves all four OpenSSL types, with the overload chosen by the pointer.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context lets values refer to the certificates: "hash" for the key identifier is computed
  // from the subject's public key.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  // X509_add_ext stores a copy, so ext still frees its own. The -1 appends.
  Check(ext != nullptr && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

// Signs a certificate for `key` with `issuer_key`; a null issuer makes it
// self-signed.
Cert MakeCert(EVP_PKEY* key, const std::string& common_name, X509* issuer, EVP_PKEY* issuer_key, bool ca,
              const std::vector<std::string>& alt_names, long serial) {
  Cert cert(X509_new());
  Check(cert != nullptr, "allocation");
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from an hour ago until a day from now, which tolerates a small clock difference.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24L * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                             -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert.get();
  AddExtension(cert.get(), signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(cert.get(), signer, NID_key_usage,
               ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (!alt_names.empty()) {
    std::string joined;
    for (const auto& n : alt_names) joined += (joined.empty() ? "" : ",") + n;
    AddExtension(cert.get(), signer, NID_subject_alt_name, joined);
  }
  // X509_sign returns the signature's size, or 0 on failure. Anything changed afterwards would not
  // match the signature.
  Check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "signing");
  return cert;
}

std::string CertPem(X509* cert) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // The data belongs to the BIO, so it is copied out before the BIO is freed.
  return std::string(data, static_cast<std::size_t>(size));
}

std::string KeyPem(EVP_PKEY* key) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  // With no cipher given, the key is written unencrypted and needs no password to load.
  Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

TestPki MakeTestPki(const std::vector<std::string>& alt_names) {
  Key ca_key = NewKey();
  Cert ca = MakeCert(ca_key.get(), "Test CA", nullptr, nullptr, true, {}, 1);
  Key server_key = NewKey();
  Cert server = MakeCert(server_key.get(), "test server", ca.get(), ca_key.get(), false, alt_names, 2);
  // The CA's private key is dropped here, so callers cannot sign further certificates with it.
  return TestPki{CertPem(ca.get()), KeyPair{CertPem(server.get()), KeyPem(server_key.get())}};
}

KeyPair MakeSelfSigned(const std::vector<std::string>& alt_names) {
  Key key = NewKey();
  Cert cert = MakeCert(key.get(), "self-signed server", nullptr, nullptr, false, alt_names, 3);
  return KeyPair{CertPem(cert.get()), KeyPem(key.get())};
}

}  // namespace net_test
