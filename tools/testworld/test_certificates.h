// Throwaway TLS material for tests and demos: a certificate authority and a
// server certificate it signs for "localhost" and 127.0.0.1 (or other names),
// written as PEM files into a directory. Nothing here is meant to be kept.
#pragma once

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace test_certificates {

// A new elliptic-curve key on P-256, or null on failure; the caller frees it.
inline EVP_PKEY *new_key() { return EVP_EC_gen("P-256"); }

inline bool add_extension(X509 *cert, X509 *issuer, int nid, const char *value)
{
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context names issuer and subject so that "hash" for the subject key identifier can be
  // worked out from the certificate's public key.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext)
    return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext keeps its own copy, so the built extension is freed here either way.
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate for key, signed by issuer_key (self-signed when issuer is null).
inline X509 *make_certificate(EVP_PKEY *key, const char *common_name, X509 *issuer, EVP_PKEY *issuer_key, bool is_ca,
                              const char *subject_alt_names, long serial)
{
  X509 *cert = X509_new();
  if (!cert)
    return nullptr;
  // Version value 2 stands for X.509 v3, the version that carries extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from an hour back for 30 days; tls_store's check wants at least one more day, so kept
  // material is renewed within the last day.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME *name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, (const unsigned char *)common_name, -1, -1, 0);
  // Without an issuer the certificate is self-signed: issuer name equals its own subject name.
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509 *signer = issuer ? issuer : cert;
  bool ok = true;
  if (is_ca) {
    ok = ok && add_extension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    ok = ok && add_extension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = ok && add_extension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    ok = ok && add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
    if (subject_alt_names)
      ok = ok && add_extension(cert, signer, NID_subject_alt_name, subject_alt_names);
  }
  ok = ok && add_extension(cert, signer, NID_subject_key_identifier, "hash");
  // Signs with the issuer's key, or the certificate's own key when self-signed; on any failure the
  // certificate is freed and null returned.
  if (!ok || X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256()) <= 0) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

inline bool write_certificate(const std::string &path, X509 *cert)
{
  FILE *f = fopen(path.c_str(), "w");
  if (!f)
    return false;
  bool ok = PEM_write_X509(f, cert) == 1;
  // A failed close counts as failure too, since buffered PEM may not have reached the file.
  return fclose(f) == 0 && ok;
}

inline bool write_key(const std::string &path, EVP_PKEY *key)
{
  FILE *f = fopen(path.c_str(), "w");
  if (!f)
    return false;
  // Written unencrypted, with whatever permissions the process's umask leaves.
  bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  return fclose(f) == 0 && ok;
}

inline std::string pem_of_certificate(X509 *cert)
{
  BIO *bio = BIO_new(BIO_s_mem());
  std::string text;
  if (bio && PEM_write_bio_X509(bio, cert) == 1) {
    char *data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The memory BIO owns the data, so it is copied out before BIO_free; on failure the text stays
    // empty.
    text.assign(data, (size_t)n);
  }
  BIO_free(bio);
  return text;
}

inline std::string pem_of_key(EVP_PKEY *key)
{
  BIO *bio = BIO_new(BIO_s_mem());
  std::string text;
  if (bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
    char *data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    text.assign(data, (size_t)n);
  }
  BIO_free(bio);
  return text;
}

// The same material as PEM texts in memory (the key never touches a disk).
inline bool make_pem(std::string *ca_pem, std::string *server_pem, std::string *key_pem,
                     const char *subject_alt_names = "DNS:localhost,IP:127.0.0.1")
{
  EVP_PKEY *ca_key = new_key();
  EVP_PKEY *server_key = new_key();
  // Each step runs only if the previous one succeeded; the free calls below accept null, so
  // cleanup is unconditional. Serial 1 goes to the authority, 2 to the server.
  X509 *ca = ca_key ? make_certificate(ca_key, "Vandrel test world authority", nullptr, nullptr, true, nullptr, 1)
                    : nullptr;
  X509 *server = ca && server_key
                     ? make_certificate(server_key, "localhost", ca, ca_key, false, subject_alt_names, 2)
                     : nullptr;
  bool ok = server != nullptr;
  if (ok) {
    *ca_pem = pem_of_certificate(ca);
    *server_pem = pem_of_certificate(server);
    *key_pem = pem_of_key(server_key);
    // An empty PEM text counts as failure, though the outputs may already be partly assigned.
    ok = !ca_pem->empty() && !server_pem->empty() && !key_pem->empty();
  }
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(server_key);
  EVP_PKEY_free(ca_key);
  return ok;
}

struct files {
  std::string ca_certificate, server_certificate, server_key;
};

// Writes <prefix>ca.pem, <prefix>server.pem and <prefix>server.key into dir.
inline bool make(const std::string &dir, const std::string &prefix, files *out,
                 const char *subject_alt_names = "DNS:localhost,IP:127.0.0.1")
{
  EVP_PKEY *ca_key = new_key();
  EVP_PKEY *server_key = new_key();
  std::string ca_name = "Vandrel test authority " + prefix;
  // The authority's name carries the prefix, so authorities made with different prefixes differ by
  // subject; its private key is freed below, never written.
  X509 *ca = ca_key ? make_certificate(ca_key, ca_name.c_str(), nullptr, nullptr, true, nullptr, 1) : nullptr;
  X509 *server = ca && server_key
                     ? make_certificate(server_key, "localhost", ca, ca_key, false, subject_alt_names, 2)
                     : nullptr;
  files f;
  f.ca_certificate = dir + "/" + prefix + "ca.pem";
  f.server_certificate = dir + "/" + prefix + "server.pem";
  f.server_key = dir + "/" + prefix + "server.key";
  // Writing stops at the first failure, which may leave some of the files written.
  bool ok = server && write_certificate(f.ca_certificate, ca) && write_certificate(f.server_certificate, server) &&
            write_key(f.server_key, server_key);
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(server_key);
  EVP_PKEY_free(ca_key);
  // out is filled only when every file was written.
  if (ok && out)
    *out = f;
  return ok;
}

} // namespace test_certificates
