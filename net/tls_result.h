// What a TLS read, write or handshake step returned, read one way for the
// client socket and the socket world's sockets alike.
#pragma once

#include <openssl/ssl.h>

enum {
  TESK_TLS_RETRY = 0,   // it wants to read or write: try again later
  TESK_TLS_CLOSED = 1,  // the peer closed: with a close notification or, as
                        // OpenSSL 3 reports it, by ending the stream without one
  TESK_TLS_FAILED = 2,  // anything else; *error says what
};

// Classifies result (the return of an SSL_* call that did not succeed);
// *error gets the OpenSSL error code, SSL_ERROR_ZERO_RETURN for a close.
// Call it before anything else touches the thread's error queue.
int tesk_tls_classify(SSL *ssl, int result, int *error);

// 1 when the oldest queued error is OpenSSL 3's end of stream without a close
// notification.
int tesk_tls_queued_unexpected_eof();
