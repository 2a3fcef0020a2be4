// The TLS connection: setting it up with what the client checks of the
// server, the handshake steps, reads, writes and the close notification
// through the connection's OpenSSL object, and the one reading of their
// results.
#include "connection.h"

#include "ssl_startup.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

int tesk_tls_queued_unexpected_eof()
{
  unsigned long code = ERR_peek_error();
  return code && ERR_GET_LIB(code) == ERR_LIB_SSL && ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

namespace {

// A peer that closed, with a close notification or (as OpenSSL 3 reports it)
// by ending the stream without one, reads as closed; a failed system call as
// an error with its code, an empty one as closed.
tesk_io_result tls_classify(SSL *ssl, int returned)
{
  tesk_io_result r = {TESK_IO_TLS_ALERT, 0, returned, 0, 0};
  int e = SSL_get_error(ssl, returned);
  if (e == SSL_ERROR_SSL && tesk_tls_queued_unexpected_eof()) {
    ERR_clear_error();
    e = SSL_ERROR_ZERO_RETURN;
  }
  r.tls_error = e;
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
    r.kind = TESK_IO_WOULD_BLOCK;
  } else if (e == SSL_ERROR_ZERO_RETURN) {
    r.kind = TESK_IO_CLOSED;
  } else if (e == SSL_ERROR_SYSCALL) {
    r.code = tesk_network_last_error();
    if (r.code == TESK_NETERR_NO_ERROR)
      r.kind = TESK_IO_CLOSED;
    else if (r.code == TESK_NETERR_INTERRUPTED)
      r.kind = TESK_IO_WOULD_BLOCK;
    else
      r.kind = TESK_IO_ERROR;
  }
  return r;
}

tesk_io_result moved(int count) { return {TESK_IO_DATA, count, count, 0, 0}; }

tesk_io_result tls_read(SSL *ssl, tesk_network_socket &, void *buffer, int size)
{
  ERR_clear_error();
  errno = 0;
  int returned = SSL_read(ssl, buffer, size);
  return returned > 0 ? moved(returned) : tls_classify(ssl, returned);
}

tesk_io_result tls_write(SSL *ssl, tesk_network_socket &, const void *data, int length)
{
  ERR_clear_error();
  errno = 0;
  int returned = SSL_write(ssl, data, length);
  return returned > 0 ? moved(returned) : tls_classify(ssl, returned);
}

int tls_pending(SSL *ssl) { return SSL_pending(ssl); }

tesk_io_result tls_shutdown(SSL *ssl)
{
  ERR_clear_error();
  errno = 0;
  int returned = SSL_shutdown(ssl);
  return returned >= 0 ? moved(0) : tls_classify(ssl, returned);
}

void tls_reset(SSL *ssl)
{
  ERR_clear_error();
  SSL_clear(ssl);
}

void tls_end_reason(const tesk_io_result &r, char *text, int size)
{
  if (r.kind == TESK_IO_CLOSED)
    snprintf(text, (size_t)size, "%s",
             r.tls_error == SSL_ERROR_SYSCALL ? "ssl close on read syscall" : "ssl close on read");
  else
    snprintf(text, (size_t)size, "%s", tesk_network_error_name(r.code));
}

// 1 when text is an IPv4 or IPv6 address.
int is_address(const char *text)
{
  unsigned char address[sizeof(struct in6_addr)];
  return inet_pton(AF_INET, text, address) == 1 || inet_pton(AF_INET6, text, address) == 1;
}

// The check of the server on this connection's own object (never on the
// shared context). An empty name would check no name at all: refused.
int set_server_check(SSL *ssl, const tesk_tls_server_check &check)
{
  if (!check.verify) {
    SSL_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
    return 1;
  }
  if (!check.name || !check.name[0])
    return 0;
  SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
  if (is_address(check.name))
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), check.name) == 1;
  return SSL_set1_host(ssl, check.name) == 1 && SSL_set_tlsext_host_name(ssl, check.name) == 1;
}

int setup_outcome(SSL **ssl, int fd, const tesk_tls_server_check *check)
{
  SSL_CTX *context = tesk_ssl_get_context();
  *ssl = context ? SSL_new(context) : nullptr;
  if (!*ssl)
    return TESK_TLS_NO_OBJECT;
  if (SSL_set_cipher_list(*ssl, tesk_ssl_get_cipher_list()) != 1)
    return TESK_TLS_NO_CIPHERS;
  if (SSL_set_fd(*ssl, fd) != 1)
    return TESK_TLS_NO_DESCRIPTOR;
  if (check && !set_server_check(*ssl, *check))
    return TESK_TLS_NO_NAME;
  return TESK_TLS_READY;
}

} // namespace

int tesk_tls_setup(SSL **ssl, int fd, const tesk_tls_server_check *check)
{
  SSL_free(*ssl);
  *ssl = nullptr;
  ERR_clear_error();
  int outcome = setup_outcome(ssl, fd, check);
  if (outcome != TESK_TLS_READY) {
    SSL_free(*ssl);
    *ssl = nullptr;
  }
  return outcome;
}

tesk_io_result tesk_tls_connect_step(SSL *ssl, long *certificate_failure)
{
  *certificate_failure = X509_V_OK;
  if (!ssl)
    return {TESK_IO_TLS_ALERT, 0, -1, 0, SSL_ERROR_NONE};
  ERR_clear_error();
  errno = 0;
  int returned = SSL_connect(ssl);
  if (returned == 1)
    return moved(0);
  tesk_io_result r = tls_classify(ssl, returned);
  // Only a failed call waits: a 0 return is a failed handshake.
  if (r.kind == TESK_IO_WOULD_BLOCK && returned == 0)
    r.kind = TESK_IO_TLS_ALERT;
  if (r.kind != TESK_IO_WOULD_BLOCK && (SSL_get_verify_mode(ssl) & SSL_VERIFY_PEER))
    *certificate_failure = SSL_get_verify_result(ssl);
  return r;
}

tesk_io_result tesk_tls_accept_step(SSL *ssl)
{
  if (!ssl)
    return {TESK_IO_TLS_ALERT, 0, -1, 0, SSL_ERROR_NONE};
  ERR_clear_error();
  errno = 0;
  int returned = SSL_accept(ssl);
  if (returned == 1)
    return moved(0);
  tesk_io_result r = {TESK_IO_TLS_ALERT, 0, returned, 0, SSL_get_error(ssl, returned)};
  if (r.tls_error == SSL_ERROR_WANT_READ || r.tls_error == SSL_ERROR_WANT_WRITE)
    r.kind = TESK_IO_WOULD_BLOCK;
  else if (r.tls_error == SSL_ERROR_SYSCALL)
    r.code = tesk_network_last_error();
  return r;
}

const tesk_connection_type tesk_tls_connection = {
    "tls", 1, 1, tls_read, tls_write, tls_pending, tls_shutdown, tls_reset, tls_classify, tls_end_reason,
};

const tesk_connection_type *tesk_connection_of(SSL *ssl) { return ssl ? &tesk_tls_connection : &tesk_plain_connection; }
