// TLS start-up: builds the process-wide TLS context and hands out the cached
// temporary Diffie-Hellman groups of the server side.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "ssl_startup.h"

#include "library_log.h"
#include "own_file.h"

#include <openssl/bn.h>
#include <openssl/dh.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int tls_category = 5;

SSL_CTX *process_context = nullptr;
// The library's own default list and groups, without the suites whose key
// exchange is plain RSA (no forward secrecy); TLS 1.3 suites stay the
// library's. TLS 1.2 is the oldest version spoken.
const char default_cipher_list[] = "DEFAULT:!kRSA";
char cipher_list[64] = "DEFAULT:!kRSA";
char chain_file[512];
char certificate_file[512];
char private_key_file[512];
char verify_ca_file[512];
const char *verify_ca_problem = ""; // why the last start-up could not load it
int verify_peer = 1;
char *static_certificate = nullptr;
char *static_private_key = nullptr;
void (*setup_callback)() = nullptr;

struct extra_chain_file {
  extra_chain_file *next;
  char *path;
};
extra_chain_file *extra_chain_files = nullptr; // newest first

struct dh_cache_entry {
  int bits;
  DH *params;
};
dh_cache_entry dh_cache[] = {{512, nullptr},  {768, nullptr},  {1024, nullptr}, {1536, nullptr},
                             {2048, nullptr}, {3072, nullptr}, {4096, nullptr}};

void copy_path(char *dest, size_t size, const char *path)
{
  if (!path)
    path = "";
  snprintf(dest, size, "%s", path);
}

void replace_heap_text(char **slot, const char *text)
{
  free_and_null(slot);
  if (text)
    *slot = safe_strdup(text);
}

int fail(const char *message)
{
  tesk_ssl_log_error(message, 1);
  return 0;
}

// The line names the path: formatted only when it will be written (the TLS
// error is taken off the queue either way).
int fail_path(const char *format, const char *path)
{
  if (!library_log_wanted(1))
    return fail(nullptr);
  char text[700];
  snprintf(text, sizeof text, format, path);
  return fail(text);
}

int load_extra_chain_files(SSL_CTX *ctx)
{
  for (extra_chain_file *node = extra_chain_files; node; node = node->next)
    if (SSL_CTX_load_verify_locations(ctx, node->path, nullptr) != 1)
      return fail_path("Error in init_ssl(), unable to load server extra certificate chain from file '%s'.",
                       node->path);
  return 1;
}

int load_static_certificate(SSL_CTX *ctx)
{
  BIO *bio = BIO_new_mem_buf(static_certificate, -1);
  X509 *cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (!cert)
    return fail("Unable to read static certificate.");
  int ok = SSL_CTX_use_certificate(ctx, cert);
  X509_free(cert);
  if (ok != 1)
    return fail("Unable to load static certificate.");
  return 1;
}

int load_static_private_key(SSL_CTX *ctx)
{
  BIO *bio = BIO_new_mem_buf(static_private_key, -1);
  EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (!key)
    return fail("Unable to read static private key.");
  int ok = SSL_CTX_use_PrivateKey(ctx, key);
  EVP_PKEY_free(key);
  if (ok != 1)
    return fail("Unable to load static private key.");
  return 1;
}

// Adds the certificates of a PEM file to the context's trust. The file is
// read only when it is a regular file, without blocking (never a FIFO that
// would stall the start-up); without it there is no extra trust, so the
// certificate check still fails closed.
int load_trusted_file(SSL_CTX *ctx, const char *path)
{
  const int max_size = 1 << 20;
  char *pem = (char *)malloc(max_size);
  int length = 0;
  int found = pem ? tesk_read_regular_file(path, pem, max_size, &length) : -1;
  int ok = found == 1;
  BIO *bio = ok ? BIO_new_mem_buf(pem, length) : nullptr;
  STACK_OF(X509_INFO) *infos = bio ? PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr) : nullptr;
  int added = 0;
  X509_STORE *store = SSL_CTX_get_cert_store(ctx);
  for (int i = 0; infos && i < sk_X509_INFO_num(infos); i++) {
    X509_INFO *info = sk_X509_INFO_value(infos, i);
    if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1)
      added++;
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  BIO_free(bio);
  free(pem);
  if (found == 0)
    verify_ca_problem = "no such file";
  else if (found < 0)
    verify_ca_problem = "not a readable regular file of at most 1 MiB";
  else if (added == 0)
    verify_ca_problem = "holds no PEM certificate";
  return added > 0;
}

} // namespace

void tesk_ssl_log_error(const char *message, int level)
{
  if (message)
    library_log(message, level, tls_category);
  // The error is taken off the queue whether or not the line is written.
  unsigned long code = ERR_get_error();
  if (!library_log_wanted(level))
    return;
  char text[256];
  if (code)
    ERR_error_string_n(code, text, sizeof text);
  else
    snprintf(text, sizeof text, "(no TLS error queued)");
  library_log(text, level, tls_category);
}

SSL_CTX *tesk_ssl_get_context() { return process_context; }
const char *tesk_ssl_get_cipher_list() { return cipher_list; }

void ssl_use_default_ciphers() { snprintf(cipher_list, sizeof cipher_list, "%s", default_cipher_list); }
void ssl_use_anonymous_ciphers() { snprintf(cipher_list, sizeof cipher_list, "%s", "aNULL:HIGH:@STRENGTH"); }
void ssl_use_high_ciphers() { snprintf(cipher_list, sizeof cipher_list, "%s", "HIGH:@STRENGTH"); }

void ssl_set_certificate_chain_file(const char *path) { copy_path(chain_file, sizeof chain_file, path); }
void ssl_set_certificate_file(const char *path) { copy_path(certificate_file, sizeof certificate_file, path); }
void ssl_set_private_key_file(const char *path) { copy_path(private_key_file, sizeof private_key_file, path); }
void ssl_set_static_certificate(const char *pem) { replace_heap_text(&static_certificate, pem); }
void ssl_set_static_private_key(const char *pem) { replace_heap_text(&static_private_key, pem); }
void ssl_set_setup_callback(void (*callback)()) { setup_callback = callback; }

void ssl_add_extra_chain_file(const char *path)
{
  extra_chain_file *node = new extra_chain_file;
  node->path = safe_strdup(path ? path : "");
  node->next = extra_chain_files;
  extra_chain_files = node;
}

void ssl_set_password_callback(tesk_ssl_password_callback *callback)
{
  if (process_context)
    SSL_CTX_set_default_passwd_cb(process_context, callback);
}

void ssl_set_verify_ca_file(const char *path) { copy_path(verify_ca_file, sizeof verify_ca_file, path); }
const char *ssl_get_verify_ca_file() { return verify_ca_file; }
const char *ssl_get_verify_ca_problem() { return verify_ca_problem; }
void ssl_set_verify_peer(int on) { verify_peer = on ? 1 : 0; }
int ssl_get_verify_peer() { return verify_peer; }

int init_ssl()
{
  signal(SIGPIPE, SIG_IGN);
  SSL_load_error_strings();
  SSL_library_init();

  const SSL_METHOD *method = TLS_method();
  if (!method)
    return fail("Error in init_ssl(), unable to allocate method?");
  SSL_CTX *ctx = SSL_CTX_new(method);
  if (!ctx)
    return fail("Error in init_ssl(), unable to allocate context?");
  // Connections made from the previous context keep it alive by reference.
  if (process_context)
    SSL_CTX_free(process_context);
  process_context = ctx;

  if (SSL_CTX_set_options(ctx, SSL_OP_NO_SSLv3) == 0)
    return fail("Error in init_ssl(), unable to set SSL options to disable SSLv3.");
  if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1)
    return fail("Error in init_ssl(), unable to set TLS 1.2 as the oldest version.");
  if (SSL_CTX_set_cipher_list(ctx, cipher_list) != 1)
    return fail("Error in init_ssl(), unable to set cipher suite?");
  if (setup_callback)
    setup_callback();
  SSL_CTX_set_tmp_dh_callback(ctx, get_tmp_dh_callback);

  // Trust for the client side: the system store and the configured CA file.
  // Peer checking itself is switched on per client connection, never on the
  // shared context, so that server connections ask nothing of their clients.
  // The system store is used through its hashed directory, which is read
  // lazily, certificate by certificate, as chains are checked.
  verify_ca_problem = "";
  if (SSL_CTX_set_default_verify_dir(ctx) != 1)
    tesk_ssl_log_error("Warning in init_ssl(), unable to use the system trust store.", 4);
  if (verify_ca_file[0] && !load_trusted_file(ctx, verify_ca_file)) {
    char text[700] = "";
    if (library_log_wanted(2))
      snprintf(text, sizeof text, "Error in init_ssl(), unable to load trusted certificates from file '%s'.",
               verify_ca_file);
    tesk_ssl_log_error(text[0] ? text : nullptr, 2);
  }

  if (chain_file[0]) {
    if (SSL_CTX_load_verify_locations(ctx, chain_file, nullptr) != 1)
      return fail_path("Error in init_ssl(), unable to load server certificate chain from file '%s'.", chain_file);
    if (!load_extra_chain_files(ctx))
      return 0;
  }
  if (certificate_file[0] && SSL_CTX_use_certificate_file(ctx, certificate_file, SSL_FILETYPE_PEM) != 1)
    return fail_path("Error in init_ssl(), unable to load server certificate from file '%s'.", certificate_file);
  if (private_key_file[0] && SSL_CTX_use_PrivateKey_file(ctx, private_key_file, SSL_FILETYPE_PEM) != 1)
    return fail_path("Error in init_ssl(), unable to load server private key from file '%s'.", private_key_file);
  if (static_certificate && !load_static_certificate(ctx))
    return 0;
  if (static_private_key && !load_static_private_key(ctx))
    return 0;
  return 1;
}

DH *get_tmp_dh_callback(SSL *, int is_export, int keylength)
{
  if (keylength < 1024)
    TESK_LOG(128, tls_category, "Warning in get_tmp_dh_callback(), requested short key length %4d, export %d.",
             keylength, is_export);
  for (int i = 0; i < tesk_ssl_dh_group_count(); i++) {
    if (dh_cache[i].bits != keylength)
      continue;
    if (dh_cache[i].params)
      return dh_cache[i].params;
    int size = 0, bits = 0;
    const unsigned char *prime = tesk_ssl_dh_group_prime(i, &size, &bits);
    DH *dh = DH_new();
    BIGNUM *p = prime ? BN_bin2bn(prime, size, nullptr) : nullptr;
    BIGNUM *g = BN_new();
    if (!dh || !p || !g || BN_set_word(g, 2) != 1 || DH_set0_pqg(dh, p, nullptr, g) != 1) {
      BN_free(p);
      BN_free(g);
      DH_free(dh);
      return nullptr;
    }
    dh_cache[i].params = dh;
    return dh;
  }
  TESK_LOG(64, tls_category, "Warning in get_tmp_dh_callback(), unsupported key length %4d, export %d.", keylength,
           is_export);
  return nullptr;
}
