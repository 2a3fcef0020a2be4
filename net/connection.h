// A connection's byte stream, plain or TLS: one table of operations for each
// kind, so that the sockets above it read, write and close without asking
// which kind they hold. The TLS object (or none) picks the table.
#pragma once

#include "net_socket.h"

typedef struct ssl_st SSL;

// How a read, a write or a close notification ended.
enum {
  TESK_IO_DATA = 0,        // count bytes moved (a plain write may move 0)
  TESK_IO_WOULD_BLOCK = 1, // nothing now: try again when ready (also after a signal)
  TESK_IO_CLOSED = 2,      // the peer ended the stream
  TESK_IO_TLS_ALERT = 3,   // TLS failed: an alert or a protocol error
  TESK_IO_ERROR = 4,       // the system call failed: code says how
};

struct tesk_io_result {
  int kind;      // TESK_IO_*
  int count;     // bytes moved, for TESK_IO_DATA
  int returned;  // what the underlying call returned
  int code;      // network error code of the system call behind the result, 0 for none
  int tls_error; // OpenSSL's error kind (SSL_ERROR_*), 0 on a plain connection
};

struct tesk_connection_type {
  const char *name; // "plain" or "tls"
  // 1 when bytes may already be taken off the descriptor and held, so a read
  // can succeed while the descriptor is not readable, and a short read does
  // not mean the stream is drained.
  int buffers_input;
  // 1 when a failed write is counted as nothing written: the failure shows
  // on the read side instead.
  int write_failures_show_on_read;
  tesk_io_result (*read)(SSL *ssl, tesk_network_socket &socket, void *buffer, int size);
  tesk_io_result (*write)(SSL *ssl, tesk_network_socket &socket, const void *data, int length);
  // Bytes held and ready to read without the descriptor.
  int (*pending)(SSL *ssl);
  // Sends the close notification: TESK_IO_DATA when sent (or none is needed),
  // TESK_IO_WOULD_BLOCK to try again, else the failure.
  tesk_io_result (*shutdown)(SSL *ssl);
  // Forgets the session after a close, with the queued errors.
  void (*reset)(SSL *ssl);
  // Reads the return of a read, write or handshake call that did not succeed
  // (call it before anything else touches the thread's error queue).
  tesk_io_result (*classify)(SSL *ssl, int returned);
  // The socket world's reason text for a read that ended the connection
  // (TESK_IO_CLOSED or TESK_IO_ERROR), written into text.
  void (*end_reason)(const tesk_io_result &result, char *text, int size);
};

extern const tesk_connection_type tesk_plain_connection;
extern const tesk_connection_type tesk_tls_connection;

// The table for a connection with this TLS object (none: plain).
const tesk_connection_type *tesk_connection_of(SSL *ssl);

// 1 when the oldest queued TLS error is OpenSSL 3's end of stream without a
// close notification.
int tesk_tls_queued_unexpected_eof();
