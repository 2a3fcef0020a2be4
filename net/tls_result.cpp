// The shared reading of TLS call results.
#include "tls_result.h"

#include <openssl/err.h>

int tesk_tls_queued_unexpected_eof()
{
  // ERR_peek_error leaves the entry queued and reads only the oldest one, so an end of stream
  // queued behind another error gives 0.
  unsigned long code = ERR_peek_error();
  return code && ERR_GET_LIB(code) == ERR_LIB_SSL && ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

int tesk_tls_classify(SSL *ssl, int result, int *error)
{
  int e = SSL_get_error(ssl, result);
  if (e == SSL_ERROR_SSL && tesk_tls_queued_unexpected_eof()) {
    // The entry is dropped so that a later call does not read it as a new failure of its own.
    ERR_clear_error();
    e = SSL_ERROR_ZERO_RETURN;
  }
  if (error)
    *error = e;
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
    return TESK_TLS_RETRY;
  return e == SSL_ERROR_ZERO_RETURN ? TESK_TLS_CLOSED : TESK_TLS_FAILED;
}
