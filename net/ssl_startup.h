// TLS start-up: the one process-wide TLS context every TLS connection of the
// library is made from, the settings applied to it (cipher list, certificate
// and key material for the server side, trust for the client side) and the
// temporary Diffie-Hellman parameters from seven built-in groups.
#pragma once

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct dh_st DH;

// Builds a new process-wide context from the settings below; 1 or 0.
int init_ssl();

// The current process-wide context, or null before the first init_ssl.
SSL_CTX *tesk_ssl_get_context();
// The cipher list in force; also applied to every new connection.
const char *tesk_ssl_get_cipher_list();

void ssl_use_default_ciphers();   // "DEFAULT:!kRSA": the library's list, forward secrecy only
void ssl_use_anonymous_ciphers(); // "aNULL:HIGH:@STRENGTH"
void ssl_use_high_ciphers();      // "HIGH:@STRENGTH"

// Server-side material; a null path sets the empty path.
void ssl_set_certificate_chain_file(const char *path);
void ssl_add_extra_chain_file(const char *path);
void ssl_set_certificate_file(const char *path);
void ssl_set_private_key_file(const char *path);
void ssl_set_static_certificate(const char *pem);
void ssl_set_static_private_key(const char *pem);
void ssl_set_setup_callback(void (*callback)());
// Installs a PEM password callback on the current context (after init_ssl).
typedef int tesk_ssl_password_callback(char *buf, int size, int rwflag, void *userdata);
void ssl_set_password_callback(tesk_ssl_password_callback *callback);

// Client-side trust. Client connections check the server's certificate chain
// against the system trust store plus this optional CA file, and the server's
// name, unless checking is switched off (which every connection then warns
// about). Checking is on by default.
void ssl_set_verify_ca_file(const char *path);
const char *ssl_get_verify_ca_file();
// Why the last init_ssl could not load the CA file (for example "no such
// file"), or "" when it loaded or none is set.
const char *ssl_get_verify_ca_problem();
void ssl_set_verify_peer(int on);
int ssl_get_verify_peer();

// Temporary Diffie-Hellman parameters for a key length: the cached built-in
// group of that size, or null for a size without one.
DH *get_tmp_dh_callback(SSL *ssl, int is_export, int keylength);

// The built-in groups (tests check them): count, and the prime of group i as
// big-endian bytes with its size; the generator is 2.
int tesk_ssl_dh_group_count();
const unsigned char *tesk_ssl_dh_group_prime(int index, int *size, int *bits);

// Logs the message (when given) and the TLS library's text for its oldest
// queued error at the given level, category 5.
void tesk_ssl_log_error(const char *message, int level);
