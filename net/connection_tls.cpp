// The TLS connection: reads, writes and the close notification through the
// connection's OpenSSL object, and the one reading of their results.
#include "connection.h"

#include <cerrno>
#include <cstdio>
#include <openssl/err.h>
#include <openssl/ssl.h>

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

} // namespace

const tesk_connection_type tesk_tls_connection = {
    "tls", 1, 1, tls_read, tls_write, tls_pending, tls_shutdown, tls_reset, tls_classify, tls_end_reason,
};

const tesk_connection_type *tesk_connection_of(SSL *ssl) { return ssl ? &tesk_tls_connection : &tesk_plain_connection; }
