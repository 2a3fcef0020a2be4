// The test world's kept TLS material: checking it and renewing it.
#include "tls_store.h"

#include "test_certificates.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace {

X509 *read_certificate(const std::string &path)
{
  FILE *f = fopen(path.c_str(), "r");
  if (!f)
    return nullptr;
  X509 *cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
  fclose(f);
  return cert;
}

EVP_PKEY *read_key(const std::string &path)
{
  FILE *f = fopen(path.c_str(), "r");
  if (!f)
    return nullptr;
  EVP_PKEY *key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
  fclose(f);
  return key;
}

// Valid now and for at least another day.
bool lasts(X509 *cert)
{
  time_t now = time(nullptr), tomorrow = now + 24 * 3600;
  return X509_cmp_time(X509_get0_notBefore(cert), &now) < 0 && X509_cmp_time(X509_get0_notAfter(cert), &tomorrow) > 0;
}

// The three files belong together: the key is the certificate's, the
// authority signed the certificate, and both last.
bool usable(const std::string &dir)
{
  X509 *ca = read_certificate(dir + "/ca.pem");
  X509 *server = read_certificate(dir + "/server.pem");
  EVP_PKEY *key = read_key(dir + "/server.key");
  EVP_PKEY *ca_key = ca ? X509_get0_pubkey(ca) : nullptr;
  bool ok = ca && server && key && ca_key && X509_check_private_key(server, key) == 1 &&
            X509_verify(server, ca_key) == 1 && lasts(ca) && lasts(server);
  X509_free(ca);
  X509_free(server);
  EVP_PKEY_free(key);
  return ok;
}

} // namespace

bool tls_store_prepare(const std::string &dir, std::string *certificate, std::string *key, bool *made,
                       std::string *problem)
{
  *certificate = dir + "/server.pem";
  *key = dir + "/server.key";
  *made = false;
  if (usable(dir))
    return true;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *problem = "unable to make " + dir;
    return false;
  }
  // The key is written by the library with the process's mask: none but us may read it.
  mode_t old_mask = umask(077);
  bool ok = test_certificates::make(dir, "", nullptr);
  umask(old_mask);
  if (!ok || !usable(dir)) {
    *problem = "unable to write a certificate authority into " + dir;
    return false;
  }
  *made = true;
  return true;
}
